#pragma once

#include <dirent.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sw::linuxfs {

// Calls f(name, d_type, inode) for every entry of the open directory `fd`, reading the raw records
// in large blocks (no per-entry allocation). f returns false to stop early. Returns 0, or the errno
// of a failed read.
template <class F>
int ForEachEntry(int fd, F&& f) {
  alignas(dirent64) char buffer[32768];
  for (;;) {
    const ssize_t n = getdents64(fd, buffer, sizeof buffer);
    if (n < 0) return errno;
    if (n == 0) return 0;
    for (ssize_t offset = 0; offset < n;) {
      const auto* d = reinterpret_cast<const dirent64*>(buffer + offset);
      offset += d->d_reclen;
      if (!f(std::string_view(d->d_name), d->d_type, static_cast<std::uint64_t>(d->d_ino)))
        return 0;
    }
  }
}

}  // namespace sw::linuxfs
