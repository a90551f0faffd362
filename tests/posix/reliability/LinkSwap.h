#pragma once

#include <functional>
#include <string>

#include "logic/reliability/Buttons.h"
#include "logic/reliability/ProfileFixture.h"
#include "platform/FileSystem.h"

namespace sw::test {

// The directory below the fixture's root that the button's operation acts in, relative to the root:
// the first profile for the Netscape buttons, "Temporary Internet Files" for the others.
std::string SwappedDir(const Button& button);

// Puts a link to a directory outside the root (one that holds files of the same names) in the
// place of `rel`, the directory itself moved aside, and puts it back. Each is a no-op when the
// tree is in that state already, whatever step an interrupted swap stopped at.
void SwapForLink(const ProfileFixture& fixture, const std::string& rel);
void SwapBack(const ProfileFixture& fixture, const std::string& rel);

// How many profiles (Netscape) or caches (Internet Explorer) the button's operation has really
// treated in the tree as it is now.
size_t Treated(const ProfileFixture& fixture, const Button& button);

// The breaches of the promise after one run: a change outside the root, a message rule broken, a
// success that counts a profile that was not treated. Empty when none.
std::string SwapBreaches(const ProfileFixture& fixture, const Button& button,
                         const std::vector<Event>& log);

// File services that run `before` once, just before their call number `nth` (from 1).
class SwapBeforeCall : public IFileSystem {
 public:
  SwapBeforeCall(IFileSystem& real, long nth, std::function<void()> before)
      : real_(real), nth_(nth), before_(std::move(before)) {}
  long Calls() const { return calls_; }

  std::string ResolveFolder(const std::string& dir) override { return real_.ResolveFolder(dir); }
  void RemoveWrittenFile(const std::string& path) override { real_.RemoveWrittenFile(path); }
  bool PathExists(const std::string& p) override { return Next(), real_.PathExists(p); }
  bool AnyFileMatches(const std::string& p) override { return Next(), real_.AnyFileMatches(p); }
  bool DeleteFiles(const std::string& p) override { return Next(), real_.DeleteFiles(p); }
  void CopyFileTo(const std::string& s, const std::string& t) override {
    Next(), real_.CopyFileTo(s, t);
  }
  void RenameFile(const std::string& o, const std::string& n) override {
    Next(), real_.RenameFile(o, n);
  }
  void OpenTextFile(const std::string& p, OpenMode m, int n) override {
    Next(), real_.OpenTextFile(p, m, n);
  }
  std::string ReadTextLine(int n) override { return real_.ReadTextLine(n); }
  void WriteTextLine(int n, const std::string& t) override { real_.WriteTextLine(n, t); }
  bool AtEndOfFile(int n) override { return real_.AtEndOfFile(n); }
  void CloseTextFile(int n) override { real_.CloseTextFile(n); }

 private:
  void Next() {
    if (++calls_ == nth_) before_();
  }
  IFileSystem& real_;
  long nth_;
  std::function<void()> before_;
  long calls_ = 0;
};

}  // namespace sw::test
