#pragma once

#include <map>
#include <memory>

#include "platform/FileSystem.h"

namespace sw {

// File services over POSIX with the path rules the browsers expect under Wine: wildcards in the
// last component only, every other character literal, each component matched exactly first and
// else without regard to ASCII case, links never followed in any component (but in the chosen
// folder's own path, once, by ResolveFolder) and never deleted through.
class LinuxFileSystem : public IFileSystem {
 public:
  LinuxFileSystem();
  ~LinuxFileSystem() override;

  std::string ResolveFolder(const std::string& dir) override;
  bool PathExists(const std::string& path) override;
  bool AnyFileMatches(const std::string& pattern) override;
  bool DeleteFiles(const std::string& pattern) override;
  void CopyFileTo(const std::string& source, const std::string& target) override;
  void RenameFile(const std::string& oldPath, const std::string& newPath) override;

  void OpenTextFile(const std::string& path, OpenMode mode, int fileNumber) override;
  std::string ReadTextLine(int fileNumber) override;
  void WriteTextLine(int fileNumber, const std::string& text) override;
  bool AtEndOfFile(int fileNumber) override;
  void CloseTextFile(int fileNumber) override;

 private:
  class TextFile;
  // The file open under that number in that mode; 52 when none is, 54 for the other mode.
  TextFile& OpenFile(int fileNumber, OpenMode mode);

  std::map<int, std::unique_ptr<TextFile>> files_;
};

}  // namespace sw
