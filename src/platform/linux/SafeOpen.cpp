#include "platform/linux/SafeOpen.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/RunTimeError.h"
#include "platform/linux/Errors.h"
#include "platform/linux/Ownership.h"

namespace sw::linuxfs {

namespace {

// O_NONBLOCK keeps the open itself from waiting on a FIFO that replaced the file since the check;
// it is cleared once the descriptor is known to be a regular file.
constexpr int kSafeFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

UniqueFd ConfirmRegular(int fd, const std::string& path, struct stat& st) {
  if (fd < 0) {
    // A link or special file that appeared since the check.
    if (errno == ELOOP || errno == ENXIO || errno == ENODEV) {
      throw FileError(err::kPathFileAccessError, path);
    }
    ThrowLastError(path);
  }
  UniqueFd owned(fd);
  if (fstat(fd, &st) != 0) ThrowLastError(path);
  if (!S_ISREG(st.st_mode)) throw FileError(err::kPathFileAccessError, path);
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) ThrowLastError(path);
  return owned;
}

}  // namespace

UniqueFd OpenForReading(const ResolvedEntry& entry, const std::string& path, struct stat& st) {
  if (!entry.exists) throw FileError(err::kFileNotFound, path);
  if (!S_ISREG(entry.st.st_mode)) throw FileError(err::kPathFileAccessError, path);
  const int fd = openat(entry.dir.Get(), entry.name.c_str(), O_RDONLY | kSafeFlags);
  UniqueFd file = ConfirmRegular(fd, path, st);
  posix_fadvise(file.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  return file;
}

UniqueFd OpenForWriting(const ResolvedEntry& entry, const std::string& path,
                        const struct stat* notSameAs) {
  // Private from the start: the owner, group and mode it is meant to have are given once it is
  // written, through this descriptor.
  constexpr mode_t kPrivate = 0600;
  if (entry.exists && !S_ISREG(entry.st.st_mode)) throw FileError(err::kPathFileAccessError, path);
  const int fd =
      openat(entry.dir.Get(), entry.name.c_str(), O_WRONLY | O_CREAT | kSafeFlags, kPrivate);
  struct stat st;
  UniqueFd file = ConfirmRegular(fd, path, st);
  if (notSameAs != nullptr && st.st_dev == notSameAs->st_dev && st.st_ino == notSameAs->st_ino) {
    throw FileError(err::kPathFileAccessError, path);
  }
  // An existing file is made private before its old bytes go and the new ones come. Then nobody
  // else may give it another name, so one given in the meantime shows now.
  if (st.st_nlink == 1) {
    if (const int error = MakePrivate(file.Get()); error != 0) ThrowError(error, path);
    if (fstat(file.Get(), &st) != 0) ThrowLastError(path);
  }
  if (st.st_nlink > 1) {
    // The file has other names (hard links, perhaps to the file being read or to one outside the
    // tree): written in place, it would change under all of them. This name gets a new file.
    file.Reset();
    if (unlinkat(entry.dir.Get(), entry.name.c_str(), 0) != 0) ThrowLastError(path);
    const int fresh = openat(entry.dir.Get(), entry.name.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | kSafeFlags, kPrivate);
    return ConfirmRegular(fresh, path, st);
  }
  // Emptied only now that it is known to be a regular file of its own.
  if (ftruncate(file.Get(), 0) != 0) ThrowLastError(path);
  return file;
}

}  // namespace sw::linuxfs
