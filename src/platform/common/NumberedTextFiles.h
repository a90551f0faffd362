#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/FileSystem.h"
#include "platform/common/ByteStream.h"

namespace sw {

class TextFile;

// The text files of IFileSystem, the same on every system: a table of small file numbers, each
// holding one open file whose lines are split and joined here, over the byte streams that the
// platform opens.
class NumberedTextFiles : public IFileSystem {
 public:
  NumberedTextFiles();
  ~NumberedTextFiles() override;

  void OpenTextFile(const std::string& path, OpenMode mode, int fileNumber) final;
  std::string ReadTextLine(int fileNumber) final;
  void WriteTextLine(int fileNumber, const std::string& text) final;
  bool AtEndOfFile(int fileNumber) final;
  void CloseTextFile(int fileNumber) final;

 protected:
  // Opens the regular file at `path`: Input from its first byte, Output created or emptied. What
  // is not a regular file is refused (75); errors raise, naming `path`.
  virtual std::unique_ptr<IByteStream> OpenByteStream(const std::string& path, OpenMode mode) = 0;

 private:
  // The file open under that number in that mode; 52 when none is, 54 for the other mode.
  TextFile& OpenFile(int fileNumber, OpenMode mode);

  std::map<int, std::unique_ptr<TextFile>> files_;
};

}  // namespace sw
