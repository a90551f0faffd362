/*
 * Copies one handle to another in blocks of up to 1 MiB; a successful read of 0 bytes is the end.
 */
#include "platform/win32/FileCopy.h"

#include <memory>

#include "platform/win32/Errors.h"

namespace sw::win32 {

namespace {

constexpr size_t kBufferSize = size_t{1} << 20;

}  // namespace

void CopyContents(HANDLE in, HANDLE out, const std::string& source, const std::string& target) {
  const auto buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(in, buffer.get(), static_cast<DWORD>(kBufferSize), &got, nullptr)) {
      ThrowLastError(source);
    }
    if (got == 0) return;
    // WriteFile may take part of the block, so `p` and `got` advance by `put` until nothing is
    // left.
    for (const char* p = buffer.get(); got > 0;) {
      DWORD put = 0;
      if (!WriteFile(out, p, got, &put, nullptr)) ThrowLastError(target);
      if (put == 0) ThrowError(ERROR_DISK_FULL, target);
      p += put;
      got -= put;
    }
  }
}

}  // namespace sw::win32
