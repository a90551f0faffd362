// The seam of platform/linux/OsCalls.h for the build that SCRUBWARDEN_OS_SEAM makes: each call
// goes to the system, except where the faults in force say the file system answers otherwise.
#include "seam/OsFaults.h"

#include <dirent.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "platform/common/NameRules.h"
#include "platform/linux/OsCalls.h"

namespace sw::test {

namespace {

OsFaults faults;

// The stored name in dirFd that `name` stands for when case is ignored: the name itself when it
// is there, else one that differs from it only by case.
std::optional<std::string> StoredName(int dirFd, const char* name) {
  struct stat st;
  if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) return std::string(name);
  const int fd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return std::nullopt;
  }
  std::optional<std::string> found;
  const std::string_view wanted(name);
  while (const dirent* entry = readdir(dir)) {
    const std::string_view listed(entry->d_name);
    if (listed.size() == wanted.size() && EqualsNoCase(listed, wanted)) found.emplace(listed);
  }
  closedir(dir);
  return found;
}

// The name to hand the system for `name` in dirFd.
std::string Looked(int dirFd, const char* name) {
  if (!faults.ignoresCase) return name;
  return StoredName(dirFd, name).value_or(name);
}

}  // namespace

OsFaults& Faults() { return faults; }
void ResetOsFaults() { faults = OsFaults{}; }

}  // namespace sw::test

namespace sw::linuxfs::os {

using test::faults;

int fchmod(int fd, mode_t mode) {
  if (faults.chmodError != 0) {
    errno = faults.chmodError;
    return -1;
  }
  if (faults.chmodIgnored) return 0;
  return ::fchmod(fd, mode);
}

int fchown(int fd, uid_t owner, gid_t group) {
  if (faults.chownError != 0) {
    errno = faults.chownError;
    return -1;
  }
  return ::fchown(fd, owner, group);
}

ssize_t write(int fd, const void* data, size_t size) {
  const off_t at = lseek(fd, 0, SEEK_CUR);
  if (faults.growthLost && at >= 0) {
    struct stat st;
    if (fstat(fd, &st) != 0) return -1;
    const size_t room = st.st_size > at ? static_cast<size_t>(st.st_size - at) : 0;
    const size_t lands = std::min(size, room);
    if (lands > 0 && ::write(fd, data, lands) < 0) return -1;
    // The rest is taken as written and never stored.
    lseek(fd, at + static_cast<off_t>(size), SEEK_SET);
    return static_cast<ssize_t>(size);
  }
  if (faults.firstByteLost && at == 0 && size > 0) {
    std::vector<char> stored(static_cast<const char*>(data), static_cast<const char*>(data) + size);
    stored[0] = '\0';
    return ::write(fd, stored.data(), size);
  }
  return ::write(fd, data, size);
}

ssize_t copy_file_range(int in, off_t* inOffset, int out, off_t* outOffset, size_t size,
                        unsigned flags) {
  // A driver that mangles writes does not copy in the kernel either: the bytes go through write.
  if (faults.growthLost || faults.firstByteLost) {
    errno = EXDEV;
    return -1;
  }
  return ::copy_file_range(in, inOffset, out, outOffset, size, flags);
}

int fstatfs(int fd, struct statfs* st) {
  const int result = ::fstatfs(fd, st);
  if (result == 0 && faults.looksFuse) st->f_type = FUSE_SUPER_MAGIC;
  return result;
}

int fstatat(int dirFd, const char* name, struct stat* st, int flags) {
  const std::string stored = test::Looked(dirFd, name);
  const int result = ::fstatat(dirFd, stored.c_str(), st, flags);
  if (result == 0 && faults.numbersBySpelling && stored != name) st->st_ino ^= ino_t{1} << 40;
  return result;
}

int openat(int dirFd, const char* name, int flags, mode_t mode) {
  return ::openat(dirFd, test::Looked(dirFd, name).c_str(), flags, mode);
}

int renameat(int oldDirFd, const char* oldName, int newDirFd, const char* newName) {
  const std::string from = test::Looked(oldDirFd, oldName);
  if (!faults.ignoresCase) return ::renameat(oldDirFd, from.c_str(), newDirFd, newName);
  // The entry replaced, or renamed onto itself, takes the spelling of the name given.
  const std::optional<std::string> stored = test::StoredName(newDirFd, newName);
  if (::renameat(oldDirFd, from.c_str(), newDirFd, newName) != 0) return -1;
  if (stored && *stored != newName && !(oldDirFd == newDirFd && *stored == from)) {
    unlinkat(newDirFd, stored->c_str(), 0);
  }
  return 0;
}

}  // namespace sw::linuxfs::os
