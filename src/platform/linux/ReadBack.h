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

// The hash of the open file's bytes as its file system holds them, read from the start through a
// descriptor of its own with no cached pages; nothing when they cannot be read.
std::optional<std::uint64_t> StoredHash(int fd);

// Whether the open file holds exactly what `tally` counted: its stored size and, when the tally
// is hashed, its stored bytes.
bool HoldsWritten(int fd, const WrittenTally& tally);

}  // namespace sw::linuxfs
