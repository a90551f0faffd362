#include "platform/linux/FileCopy.h"

#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/linux/Errors.h"
#include "platform/linux/OsCalls.h"
#include "platform/linux/WriteBack.h"

namespace sw::linuxfs {

namespace {

constexpr size_t kBufferSize = size_t{1} << 20;
// The kernel copies this much at a time; after each piece its write-out starts.
constexpr size_t kPiece = size_t{8} << 20;

// True when copy_file_range cannot serve this pair of files, so the buffer loop takes over.
bool Unsupported(int error) {
  return error == EXDEV || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP ||
         error == EBADF || error == EPERM || error == ETXTBSY;
}

void CopyThroughBuffer(int in, int out, off_t done, const std::string& source,
                       const std::string& target) {
  const auto buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
  for (;;) {
    ssize_t got = read(in, buffer.get(), kBufferSize);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowLastError(source);
    }
    if (got == 0) return;
    const off_t piece = got;
    for (const char* p = buffer.get(); got > 0;) {
      const ssize_t put = os::write(out, p, static_cast<size_t>(got));
      if (put < 0) {
        if (errno == EINTR) continue;
        ThrowLastError(target);
      }
      if (put == 0) ThrowError(ENOSPC, target);
      p += put;
      got -= put;
    }
    StartWriteBack(out, done, piece);
    done += piece;
  }
}

}  // namespace

void CopyContents(int in, int out, const std::string& source, const std::string& target) {
  off_t done = 0;
  for (;;) {
    const ssize_t n = os::copy_file_range(in, nullptr, out, nullptr, kPiece, 0);
    if (n > 0) {
      StartWriteBack(out, done, n);
      done += n;
      continue;
    }
    if (n < 0) {
      if (errno == EINTR) continue;
      if (!Unsupported(errno)) ThrowLastError(target);
    }
    // Done, or not possible here: the loop reads on from the current offsets and confirms the end
    // (some file systems report 0 instead of copying).
    CopyThroughBuffer(in, out, done, source, target);
    return;
  }
}

}  // namespace sw::linuxfs
