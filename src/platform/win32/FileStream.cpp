/*
 * Reads and writes a file through the handle it owns, in pieces of at most 1 GiB, and turns each
 * failed system call into a run-time error that names the path.
 */
#include "platform/win32/FileStream.h"

#include <windows.h>

#include <algorithm>

#include "platform/win32/Errors.h"

namespace sw::win32 {

namespace {

// The most bytes one ReadFile or WriteFile is given.
constexpr size_t kMaxPiece = size_t{1} << 30;

}  // namespace

size_t FileStream::Read(char* data, size_t size) {
  DWORD n = 0;
  if (!ReadFile(handle_.Get(), data, static_cast<DWORD>(std::min(size, kMaxPiece)), &n, nullptr)) {
    ThrowLastError(path_);
  }
  return n;
}

void FileStream::Write(const char* data, size_t size) {
  if (tally_) tally_->Add(data, size);
  while (size > 0) {
    const DWORD piece = static_cast<DWORD>(std::min(size, kMaxPiece));
    DWORD n = 0;
    if (!WriteFile(handle_.Get(), data, piece, &n, nullptr)) ThrowLastError(path_);
    // A successful write of no bytes would leave `size` as it is and loop forever, so it is raised
    // as a full disk.
    if (n == 0) ThrowError(ERROR_DISK_FULL, path_);
    data += n;
    size -= n;
  }
}

void FileStream::Close() {
  if (written_ && !FlushFileBuffers(handle_.Get())) ThrowLastError(path_);
  if (!handle_.Close()) ThrowLastError(path_);
}

}  // namespace sw::win32
