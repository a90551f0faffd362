#pragma once

#include <memory>
#include <string>

#include "platform/common/ByteStream.h"
#include "platform/common/WrittenTally.h"
#include "platform/win32/UniqueHandle.h"

namespace sw::win32 {

// The bytes of a file opened by SafeOpen, over its handle. A file opened for writing is flushed
// to disk when it is closed; its `tally` (when given) counts what went in, for RenameFile to
// check against what the file holds.
class FileStream : public IByteStream {
 public:
  FileStream(UniqueHandle handle, std::string path, bool written,
             std::shared_ptr<WrittenTally> tally = nullptr)
      : handle_(std::move(handle)),
        path_(std::move(path)),
        written_(written),
        tally_(std::move(tally)) {}

  size_t Read(char* data, size_t size) override;
  void Write(const char* data, size_t size) override;
  void Close() override;

 private:
  UniqueHandle handle_;
  std::string path_;
  bool written_;
  std::shared_ptr<WrittenTally> tally_;
};

}  // namespace sw::win32
