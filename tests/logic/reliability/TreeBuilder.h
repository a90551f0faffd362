#pragma once

#include <sys/types.h>

#include <string>

#include "platform/Path.h"
#include "support/TempTree.h"

namespace sw::test {

// Builds entries below a top directory by relative paths ("a/b/c"), one component at a time
// through descriptors, so that any depth and path length works. Missing parent directories are
// created (0755). Every call fails the running test when the entry cannot be made. On Windows
// (tests/win32/TreeBuilder_win32.cpp) there are directories, files and links only, and modes are
// not kept.
class TreeBuilder {
 public:
  explicit TreeBuilder(std::string top) : top_(std::move(top)) {}
  const std::string& Top() const { return top_; }
  // The full path of an entry, as the program is given it (in the platform's separator).
  std::string Path(const std::string& rel) const { return top_ + kPathSep + NativePath(rel); }

  void Dir(const std::string& rel, mode_t mode = 0755) const;
  void File(const std::string& rel, const std::string& content = "", mode_t mode = 0644) const;
  // A symbolic link; false when none was made. Windows makes none for a user without the right
  // to, nor does Wine: that is no failure there, and the tree goes without it.
  bool Link(const std::string& rel, const std::string& target) const;
  void HardLink(const std::string& rel, const std::string& existing) const;
  void Fifo(const std::string& rel) const;
  void Socket(const std::string& rel) const;
  // A character device node (the null device) when the system allows making one, else a link to
  // /dev/null. Returns true for a real node.
  bool CharDevice(const std::string& rel) const;
  void Mode(const std::string& rel, mode_t mode) const;
  // A chain of `levels` directories named `name` below `rel`; returns the relative path of the
  // bottom one.
  std::string Chain(const std::string& rel, const std::string& name, int levels) const;

 private:
  // A descriptor of the directory holding `rel` (created when missing) and the last component.
  int Parent(const std::string& rel, std::string& last) const;

  std::string top_;
};

}  // namespace sw::test
