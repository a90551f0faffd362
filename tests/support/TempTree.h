#pragma once

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/Path.h"

namespace sw::test {

// A path written with '/', in the platform's separator, as the logic holds paths.
inline std::string NativePath(std::string path) {
  std::replace(path.begin(), path.end(), '/', kPathSep);
  return path;
}

// A temporary directory removed with everything below it, at any depth and whatever its
// permissions, when the object goes.
class TempTree {
 public:
  // Disk: below the usual temporary directory. Memory: in /dev/shm where the system has it as a
  // memory file system, else as Disk. Tests that rebuild their trees thousands of times take
  // Memory: what they check does not depend on the disk below, while every sync of the file
  // services costs milliseconds on a disk.
  enum class Where { Disk, Memory };

  explicit TempTree(Where where = Where::Disk);
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  // Root as the logic holds directories: ending with the separator.
  std::string Dir() const;
  std::filesystem::path Path(const std::string& relative) const { return root_ / relative; }

  // Creates the file (and its parent directories) with the given bytes.
  void File(const std::string& relative, const std::string& content = "") const;
  void Mkdir(const std::string& relative) const;
  std::string Read(const std::string& relative) const;
  bool Exists(const std::string& relative) const;

 private:
  std::filesystem::path root_;
};

// The bytes of a file.
std::string ReadBytes(const std::filesystem::path& path);

// Removes `top` and, if it is a directory, everything below it: directories are opened up for the
// owner first, links are removed and never followed, and no path longer than one name is used
// below `top`, so a tree of any depth goes.
void RemoveTree(const std::string& top);

}  // namespace sw::test
