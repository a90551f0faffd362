#include "platform/linux/EntryInfo.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/FindApi.h"
#include "platform/linux/FileTimes.h"

namespace sw::linuxfs {

namespace {

std::uint64_t FromStatx(const struct statx_timestamp& t) { return ToFileTime(t.tv_sec, t.tv_nsec); }

}  // namespace

std::uint32_t AttributesFor(std::string_view name, bool isDirectory, bool isLink, bool readOnly) {
  std::uint32_t bits = 0;
  if (isLink) bits |= attr::kReparsePoint;
  if (isDirectory && !isLink) bits |= attr::kDirectory;
  if (readOnly && !isLink) bits |= attr::kReadOnly;
  if (!name.empty() && name.front() == '.' && name != "." && name != "..") bits |= attr::kHidden;
  if (isDirectory && !isLink) return bits;
  return bits == 0 ? attr::kNormal : bits | attr::kArchive;
}

int StatEntry(int dirFd, const char* name, struct statx& status) {
  constexpr unsigned kMask =
      STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_ATIME | STATX_MTIME | STATX_CTIME | STATX_BTIME;
  // "." is the open directory itself: no name to look up.
  const bool self = name[0] == '.' && name[1] == '\0';
  const int flags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | (self ? AT_EMPTY_PATH : 0);
  return statx(dirFd, self ? "" : name, flags, kMask, &status) == 0 ? 0 : errno;
}

EntryInfo InfoFromStatus(std::string_view name, const struct statx& status) {
  const bool isDirectory = S_ISDIR(status.stx_mode);
  const bool isLink = S_ISLNK(status.stx_mode);
  EntryInfo info;
  info.attributes = AttributesFor(name, isDirectory, isLink, (status.stx_mode & S_IWUSR) == 0);
  info.lastWrite = FromStatx(status.stx_mtime);
  info.lastAccess = FromStatx(status.stx_atime);
  info.creation = FromStatx((status.stx_mask & STATX_BTIME) ? status.stx_btime : status.stx_ctime);
  info.size = isDirectory ? 0 : status.stx_size;
  return info;
}

}  // namespace sw::linuxfs
