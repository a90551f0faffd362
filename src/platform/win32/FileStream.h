#pragma once

#include <string>

#include "platform/common/ByteStream.h"
#include "platform/win32/UniqueHandle.h"

namespace sw::win32 {

// The bytes of a file opened by SafeOpen, over its handle. A file opened for writing is flushed
// to disk when it is closed.
class FileStream : public IByteStream {
 public:
  FileStream(UniqueHandle handle, std::string path, bool written)
      : handle_(std::move(handle)), path_(std::move(path)), written_(written) {}

  size_t Read(char* data, size_t size) override;
  void Write(const char* data, size_t size) override;
  void Close() override;

 private:
  UniqueHandle handle_;
  std::string path_;
  bool written_;
};

}  // namespace sw::win32
