#include "platform/linux/Errors.h"

#include <cerrno>

namespace sw::linuxfs {

long NumberForError(int error, bool missingDirectory) {
  switch (error) {
    case ENOENT:
      return missingDirectory ? err::kPathNotFound : err::kFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return err::kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
      return err::kDiskFull;
    case EIO:
      return err::kDeviceIOError;
    case EEXIST:
    case ENOTEMPTY:
      return err::kFileAlreadyExists;
    case EMFILE:
    case ENFILE:
      return err::kTooManyFiles;
    case ENOMEM:
      return err::kOutOfMemory;
    default:
      return err::kPathFileAccessError;
  }
}

void ThrowError(int error, const std::string& path, bool missingDirectory) {
  throw FileError(NumberForError(error, missingDirectory), path);
}

void ThrowLastError(const std::string& path) { ThrowError(errno, path); }

}  // namespace sw::linuxfs
