#include "platform/linux/ReadBack.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "platform/linux/OsCalls.h"
#include "platform/linux/UniqueFd.h"

namespace sw::linuxfs {

namespace {

constexpr size_t kBufferSize = size_t{1} << 20;

}  // namespace

bool MayMisreport(int fd) {
  struct statfs st;
  // A file system that cannot be asked is treated as one that may misreport.
  return os::fstatfs(fd, &st) != 0 || st.f_type == FUSE_SUPER_MAGIC;
}

off_t StoredSize(int fd) {
  // FUSE keeps the size it last heard of; the forced look asks the driver again.
  struct statx stx;
  if (statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_SIZE, &stx) != 0) return -1;
  return static_cast<off_t>(stx.stx_size);
}

std::optional<std::uint64_t> StoredHash(int fd) {
  // A descriptor of its own: the written one may be write-only, and on FUSE a new open drops the
  // pages this process wrote, so the bytes come from the driver.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const UniqueFd in(open(self.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in.Valid()) return std::nullopt;
  posix_fadvise(in.Get(), 0, 0, POSIX_FADV_DONTNEED);
  WrittenTally tally(true);
  const auto buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
  for (;;) {
    const ssize_t got = read(in.Get(), buffer.get(), kBufferSize);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return tally.Digest();
    tally.Add(buffer.get(), static_cast<size_t>(got));
  }
}

bool HoldsWritten(int fd, std::uint64_t size, std::optional<std::uint64_t> digest) {
  if (StoredSize(fd) != static_cast<off_t>(size)) return false;
  if (!digest) return true;
  const std::optional<std::uint64_t> stored = StoredHash(fd);
  return stored && *stored == *digest;
}

}  // namespace sw::linuxfs
