/*
 * Checks a written file by reading it back, the cheapest test first: its size, then whether its
 * name still leads to it, then a digest of its bytes.
 */
#include "platform/win32/ReadBack.h"

#include <memory>

#include "platform/win32/PathWalk.h"

namespace sw::win32 {

namespace {

constexpr DWORD kBufferSize = DWORD{1} << 20;

}  // namespace

bool MayMisreport() { return UnderWine(); }

long long StoredSize(HANDLE file) {
  LARGE_INTEGER size;
  return GetFileSizeEx(file, &size) ? size.QuadPart : -1;
}

std::optional<std::uint64_t> HashFromStart(HANDLE file) {
  // The handle may stand anywhere, such as at the end after a write; without this seek only the
  // bytes from there on would be hashed.
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) return std::nullopt;
  WrittenTally tally(true);
  const auto buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, buffer.get(), kBufferSize, &got, nullptr)) return std::nullopt;
    // Only a successful read of zero bytes is the end; a short read just goes round again.
    if (got == 0) return tally.Digest();
    tally.Add(buffer.get(), got);
  }
}

bool HoldsWritten(HANDLE file, HANDLE folder, std::wstring_view name, std::uint64_t size,
                  std::optional<std::uint64_t> digest) {
  // A size that cannot be asked is -1, which no real size equals, so it fails here too.
  if (StoredSize(file) != static_cast<long long>(size)) return false;
  if (!digest) return true;
  BY_HANDLE_FILE_INFORMATION written;
  if (!GetFileInformationByHandle(file, &written)) return false;
  // `file` is still open: if it can write, an open that did not share writing would be refused.
  const OpenedEntry again = OpenBelow(folder, name, GENERIC_READ, kShareAll, FILE_OPEN,
                                      FILE_NON_DIRECTORY_FILE | FILE_SEQUENTIAL_ONLY);
  BY_HANDLE_FILE_INFORMATION read;
  if (!again.handle.Valid() || !GetFileInformationByHandle(again.handle.Get(), &read)) return false;
  // The name must still lead to the file written; anything else there is not what was checked.
  if (read.dwVolumeSerialNumber != written.dwVolumeSerialNumber ||
      read.nFileIndexHigh != written.nFileIndexHigh ||
      read.nFileIndexLow != written.nFileIndexLow) {
    return false;
  }
  const std::optional<std::uint64_t> stored = HashFromStart(again.handle.Get());
  // A read that failed midway gives no digest and counts as not held.
  return stored && *stored == *digest;
}

}  // namespace sw::win32
