#pragma once

#include <optional>
#include <string>
#include <vector>

#include "posix/registry/ScopedEnv.h"
#include "support/TempTree.h"

namespace sw::test {

// A Wine installation and prefix as far as the registry looks at them, below a test's tree:
// bin/wine, a script that records how it was started in "record" and exits with a chosen code;
// share/wine/wine.inf; a prefix with the files a made prefix has (or only a user.reg); and, on
// request, its wineserver's server directory with the lock held, as a running wineserver holds
// it ($TMPDIR points into the tree for the object's life).
class FakeWine {
 public:
  // The update stamp of wine.inf and of a prefix made by this Wine.
  static constexpr long kInfTime = 1676758571;

  FakeWine(const TempTree& tree, int exitCode);
  ~FakeWine();
  FakeWine(const FakeWine&) = delete;
  FakeWine& operator=(const FakeWine&) = delete;

  std::string Program() const { return tree_.Root().string() + "/bin/wine"; }
  std::string Prefix() const { return tree_.Root().string() + "/prefix"; }

  // A prefix as Wine makes it, with userReg as its user.reg and the update stamp given.
  void MakePrefix(const std::string& userReg, const std::string& stamp = "1676758571\r\n") const;
  // The server directory of the prefix, with its lock file; held: a wineserver runs.
  void Server(bool held);

  // What the script recorded ("" when it never ran); what a run by WineRegistry records.
  std::string Record() const;
  std::string ExpectedRecord(const std::string& key) const;

 private:
  const TempTree& tree_;
  ScopedEnv tmpdir_;
  int pipe_[2] = {-1, -1};  // a descriptor of ours without close-on-exec, like a runner's pipe
  int lock_ = -1;
};

}  // namespace sw::test
