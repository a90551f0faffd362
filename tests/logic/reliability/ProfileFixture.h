#pragma once

#include <string>
#include <vector>

#include "logic/reliability/TreeState.h"
#include "platform/Path.h"
#include "support/TempTree.h"

namespace sw::test {

// The tree of the fault and crash tests, in a temporary directory: the chosen root "root/" with
// three Netscape profiles (alpha and beta with cookies, gamma without; beta with a backup left by
// an earlier run), the Internet Explorer directory "Temporary Internet Files" (Cookie files, cache
// files, a subdirectory), and a sibling "outside/" that no operation may change: links in the root
// point into it (where the system makes links: Wine makes none).
class ProfileFixture {
 public:
  // Each prefs.js holds `lines` lines (every other one a URL-history line) of about `lineBytes`
  // bytes.
  explicit ProfileFixture(size_t lines = 4, size_t lineBytes = 40);
  ~ProfileFixture();

  // The root as the folder prompt gives it, ending with the separator.
  std::string Root() const { return tree_.Dir() + "root" + kPathSep; }
  // Builds the root anew, as it was at the start.
  void Reset() const;

  // The relative paths of the three profile directories, in the platform's separator, ending
  // with it.
  static const std::vector<std::string>& Profiles();
  const std::string& OriginalPrefs(size_t profile) const { return prefs_[profile]; }
  // What the root's prefs check knows of the tree as Reset builds it.
  const TreeState& PrefsAtStart() const { return prefsAtStart_; }
  // The entries outside the root that changed since construction, one a line; empty when none.
  std::string OutsideChanges() const;

 private:
  TempTree tree_{TempTree::Where::Memory};
  std::vector<std::string> prefs_;
  TreeState outside_;
  TreeState prefsAtStart_;
};

// A prefs.js of `lines` lines of about `lineBytes` bytes, every other one a URL-history line.
std::string PrefsContent(const std::string& tag, size_t lines, size_t lineBytes);

}  // namespace sw::test
