#pragma once

#include <sys/types.h>

#include <string>

#include "platform/common/ByteStream.h"
#include "platform/linux/UniqueFd.h"

namespace sw::linuxfs {

// The bytes of a file opened by SafeOpen, over its descriptor. What is written is handed to the
// disk as it goes (StartWriteBack), and closing does not wait for it: RenameFile does, before the
// file takes the name it is written for, and then has little left to wait for.
class FileStream : public IByteStream {
 public:
  FileStream(UniqueFd fd, std::string path) : fd_(std::move(fd)), path_(std::move(path)) {}

  size_t Read(char* data, size_t size) override;
  void Write(const char* data, size_t size) override;
  void Close() override;

 private:
  UniqueFd fd_;
  std::string path_;
  off_t written_ = 0;  // bytes handed to the file so far
};

}  // namespace sw::linuxfs
