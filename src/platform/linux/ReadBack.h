#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>

#include "platform/common/WrittenTally.h"

namespace sw::linuxfs {

// Whether the file system of `fd` runs its driver in user space (FUSE: fusefat, exfat-fuse,
// ntfs-3g, ...): there drivers have been seen to report as done what they did not do, so what is
// written there is read back whole before it replaces anything.
bool MayMisreport(int fd);

// The size of the open file as its file system reports it now, not as the kernel remembers it; -1
// with errno when it cannot be asked.
off_t StoredSize(int fd);

// The digest (WrittenTally's) of the open file's bytes as its file system holds them, read from the
// start through a descriptor of its own with no cached pages; nothing when they cannot be read.
std::optional<std::uint64_t> StoredHash(int fd);

// Whether the open file holds `size` bytes as its file system stores them and, when a `digest` is
// given, bytes of that digest.
bool HoldsWritten(int fd, std::uint64_t size, std::optional<std::uint64_t> digest);

}  // namespace sw::linuxfs
