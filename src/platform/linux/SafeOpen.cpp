#include "platform/linux/SafeOpen.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/RunTimeError.h"
#include "platform/linux/Errors.h"
#include "platform/linux/OsCalls.h"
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
  const int fd = os::openat(entry.dir.Get(), entry.name.c_str(), O_RDONLY | kSafeFlags);
  UniqueFd file = ConfirmRegular(fd, path, st);
  posix_fadvise(file.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  return file;
}

bool RemoveIfStill(int dirFd, const std::string& name, const struct stat& file) {
  struct stat named;
  if (os::fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (named.st_dev != file.st_dev || named.st_ino != file.st_ino) return false;
  return unlinkat(dirFd, name.c_str(), 0) == 0;
}

namespace {

// The file an open created, removed again when the open fails after all: a failed step leaves no
// empty work file of its own making.
class CreatedFile {
 public:
  explicit CreatedFile(int dirFd) : dirFd_(dirFd) {}
  ~CreatedFile() {
    if (!name_.empty()) RemoveIfStill(dirFd_, name_, st_);
  }
  void Created(const std::string& name, const struct stat& st) {
    name_ = name;
    st_ = st;
  }
  void Keep() { name_.clear(); }

 private:
  int dirFd_;
  std::string name_;
  struct stat st_ {};
};

// Private from the start: the owner, group and mode it is meant to have are given once it is
// written, through this descriptor.
constexpr mode_t kPrivate = 0600;

// A new file in the place of `name`, which goes: spelt as the directory lists it, so that a
// file system that ignores case keeps the spelling it had; `name` takes that spelling.
UniqueFd Fresh(int dirFd, std::string& name, const std::string& path, CreatedFile& created) {
  name = FindNoCase(dirFd, name).value_or(name);
  if (unlinkat(dirFd, name.c_str(), 0) != 0 && errno != ENOENT) ThrowLastError(path);
  const int fd =
      os::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | kSafeFlags, kPrivate);
  struct stat st;
  UniqueFd file = ConfirmRegular(fd, path, st);
  created.Created(name, st);
  return file;
}

}  // namespace

UniqueFd OpenForWriting(ResolvedEntry& entry, const std::string& path,
                        const struct stat* notSameAs) {
  if (entry.exists && !S_ISREG(entry.st.st_mode)) throw FileError(err::kPathFileAccessError, path);
  const int dirFd = entry.dir.Get();
  const char* name = entry.name.c_str();
  CreatedFile created(dirFd);
  int fd = -1;
  if (!entry.exists) {
    fd = os::openat(dirFd, name, O_WRONLY | O_CREAT | O_EXCL | kSafeFlags, kPrivate);
    if (fd < 0 && errno != EEXIST) ThrowLastError(path);
  }
  const bool madeHere = fd >= 0;
  if (!madeHere) fd = os::openat(dirFd, name, O_WRONLY | O_CREAT | kSafeFlags, kPrivate);
  struct stat st;
  UniqueFd file = ConfirmRegular(fd, path, st);
  if (madeHere) created.Created(entry.name, st);
  if (notSameAs != nullptr && st.st_dev == notSameAs->st_dev && st.st_ino == notSameAs->st_ino) {
    throw FileError(err::kPathFileAccessError, path);
  }
  // An existing file is made private before its old bytes go and the new ones come. Then nobody
  // else may give it another name, so one given in the meantime shows now.
  if (st.st_nlink == 1) {
    if (const int error = MakePrivate(file.Get()); error != 0) ThrowError(error, path);
    if (fstat(file.Get(), &st) != 0) ThrowLastError(path);
  }
  // A file with other names (hard links, perhaps to the file being read or to one outside the
  // tree) would change under all of them if written in place. One with content is not emptied in
  // place either: some drivers take a truncate as done and keep the old bytes (fusefat, even when
  // asked for the size again), where a new file is written right on every file system. In both
  // cases this name gets a new file.
  if (st.st_nlink > 1 || st.st_size != 0) {
    file.Reset();
    file = Fresh(dirFd, entry.name, path, created);
  }
  created.Keep();
  return file;
}

}  // namespace sw::linuxfs
