#include "platform/linux/Ownership.h"

#include <unistd.h>

#include <cerrno>

namespace sw::linuxfs {

namespace {

constexpr mode_t kPermissionBits = 0777;
constexpr mode_t kPrivate = 0600;

}  // namespace

int KeepOwnerAndMode(int fd, const struct stat& like) {
  struct stat now;
  if (fstat(fd, &now) != 0) return errno;
  if (now.st_uid != like.st_uid || now.st_gid != like.st_gid) {
    // Owner and group together first; a user who may not give the file away may still be able to
    // set its group (one of their own).
    if (fchown(fd, like.st_uid, like.st_gid) != 0) {
      if (errno != EPERM) return errno;
      if (now.st_gid != like.st_gid && fchown(fd, static_cast<uid_t>(-1), like.st_gid) != 0 &&
          errno != EPERM) {
        return errno;
      }
    }
    if (fstat(fd, &now) != 0) return errno;
  }
  const mode_t mode = like.st_mode & kPermissionBits;
  if ((now.st_mode & 07777) != mode && fchmod(fd, mode) != 0 && errno != EPERM) return errno;
  return 0;
}

int MakePrivate(int fd) {
  struct stat now;
  if (fstat(fd, &now) != 0) return errno;
  // The mode first: from then on nobody else can open it, whoever owns it for the moment.
  if ((now.st_mode & 07777) != kPrivate && fchmod(fd, kPrivate) != 0 && errno != EPERM) {
    return errno;
  }
  if ((now.st_uid != geteuid() || now.st_gid != getegid()) &&
      fchown(fd, geteuid(), getegid()) != 0 && errno != EPERM) {
    return errno;
  }
  return 0;
}

}  // namespace sw::linuxfs
