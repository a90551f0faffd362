#pragma once

#include <memory>

#include "platform/common/NumberedTextFiles.h"

namespace sw {

namespace linuxfs {
class HeldFiles;
}

// File services over POSIX with the path rules the browsers expect under Wine: wildcards in the
// last component only, every other character literal, each component matched exactly first and
// else without regard to ASCII case, links never followed in any component (but in the chosen
// folder's own path, once, by ResolveFolder) and never deleted through. Every file written is
// private while it is written and takes its final owner, group and mode through the descriptor
// that wrote it; a work file is renamed only while its name still stands for the file written.
class LinuxFileSystem : public NumberedTextFiles {
 public:
  LinuxFileSystem();
  ~LinuxFileSystem() override;

  std::string ResolveFolder(const std::string& dir) override;
  bool PathExists(const std::string& path) override;
  bool AnyFileMatches(const std::string& pattern) override;
  bool DeleteFiles(const std::string& pattern) override;
  void CopyFileTo(const std::string& source, const std::string& target) override;
  void RenameFile(const std::string& oldPath, const std::string& newPath) override;
  void RemoveWrittenFile(const std::string& path) override;

 protected:
  std::unique_ptr<IByteStream> OpenByteStream(const std::string& path, OpenMode mode) override;

 private:
  std::unique_ptr<linuxfs::HeldFiles> held_;
};

}  // namespace sw
