#pragma once

#include <string>

#include "platform/common/ByteStream.h"
#include "platform/win32/UniqueHandle.h"

namespace sw::win32 {

// The bytes of a file opened by SafeOpen, over its handle.
class HandleStream : public IByteStream {
 public:
  HandleStream(UniqueHandle handle, std::string path)
      : handle_(std::move(handle)), path_(std::move(path)) {}

  size_t Read(char* data, size_t size) override;
  void Write(const char* data, size_t size) override;
  void Commit() override;
  void Close() override;

 private:
  UniqueHandle handle_;
  std::string path_;
};

}  // namespace sw::win32
