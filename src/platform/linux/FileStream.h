#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "platform/common/ByteStream.h"
#include "platform/linux/ReadBack.h"
#include "platform/linux/UniqueFd.h"

namespace sw::linuxfs {

// The bytes of a file opened by SafeOpen, over its descriptor. What is written is handed to the
// disk as it goes (StartWriteBack), and closing does not wait for it: RenameFile does, before the
// file takes the name it is written for, and then has little left to wait for. A written file's
// `tally` counts what went in, for RenameFile to check against what the file holds.
class FileStream : public IByteStream {
 public:
  FileStream(UniqueFd fd, std::string path, std::shared_ptr<WrittenTally> tally = nullptr)
      : fd_(std::move(fd)), path_(std::move(path)), tally_(std::move(tally)) {}

  size_t Read(char* data, size_t size) override;
  void Write(const char* data, size_t size) override;
  void Close() override;

 private:
  UniqueFd fd_;
  std::string path_;
  std::shared_ptr<WrittenTally> tally_;
  off_t written_ = 0;  // bytes handed to the file so far
};

}  // namespace sw::linuxfs
