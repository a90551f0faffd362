#include "platform/linux/Ownership.h"

#include <unistd.h>

#include <cerrno>

#include "platform/linux/OsCalls.h"

namespace sw::linuxfs {

namespace {

constexpr mode_t kPermissionBits = 0777;
constexpr mode_t kPrivate = 0600;

// A change of owner or mode that this user may not make, or that the file system cannot keep at
// all (FAT through FUSE answers ENOSYS, others EOPNOTSUPP or EINVAL): the file stays as the file
// system has it.
bool Refused(int error) {
  return error == EPERM || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP ||
         error == EINVAL;
}

}  // namespace

int KeepOwnerAndMode(int fd, const struct stat& like) {
  struct stat now;
  if (fstat(fd, &now) != 0) return errno;
  if (now.st_uid != like.st_uid || now.st_gid != like.st_gid) {
    // Owner and group together first; a user who may not give the file away may still be able to
    // set its group (one of their own).
    if (os::fchown(fd, like.st_uid, like.st_gid) != 0) {
      if (!Refused(errno)) return errno;
      if (now.st_gid != like.st_gid && os::fchown(fd, static_cast<uid_t>(-1), like.st_gid) != 0 &&
          !Refused(errno)) {
        return errno;
      }
    }
    if (fstat(fd, &now) != 0) return errno;
  }
  const mode_t mode = like.st_mode & kPermissionBits;
  if ((now.st_mode & 07777) != mode && os::fchmod(fd, mode) != 0 && !Refused(errno)) return errno;
  return 0;
}

int MakePrivate(int fd) {
  struct stat now;
  if (fstat(fd, &now) != 0) return errno;
  // The mode first: from then on nobody else can open it, whoever owns it for the moment.
  if ((now.st_mode & 07777) != kPrivate && os::fchmod(fd, kPrivate) != 0 && !Refused(errno)) {
    return errno;
  }
  if ((now.st_uid != geteuid() || now.st_gid != getegid()) &&
      os::fchown(fd, geteuid(), getegid()) != 0 && !Refused(errno)) {
    return errno;
  }
  return 0;
}

}  // namespace sw::linuxfs
