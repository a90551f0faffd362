#include "platform/linux/FileStream.h"

#include <unistd.h>

#include <cerrno>

#include "platform/linux/Errors.h"
#include "platform/linux/OsCalls.h"
#include "platform/linux/WriteBack.h"

namespace sw::linuxfs {

size_t FileStream::Read(char* data, size_t size) {
  ssize_t n;
  do {
    n = read(fd_.Get(), data, size);
  } while (n < 0 && errno == EINTR);
  if (n < 0) ThrowLastError(path_);
  return static_cast<size_t>(n);
}

void FileStream::Write(const char* data, size_t size) {
  const off_t start = written_;
  const size_t total = size;
  if (tally_) tally_->Add(data, size);
  while (size > 0) {
    const ssize_t n = os::write(fd_.Get(), data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowLastError(path_);
    }
    if (n == 0) ThrowError(ENOSPC, path_);
    data += n;
    size -= static_cast<size_t>(n);
  }
  StartWriteBack(fd_.Get(), start, static_cast<off_t>(total));
  written_ += static_cast<off_t>(total);
}

void FileStream::Close() {
  if (fd_.Close() != 0) ThrowLastError(path_);
}

}  // namespace sw::linuxfs
