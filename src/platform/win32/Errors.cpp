#include "platform/win32/Errors.h"

#include <windows.h>

#include "platform/common/ErrorTexts.h"

namespace sw::win32 {

long NumberForError(unsigned long error, bool missingDirectory) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return missingDirectory ? err::kPathNotFound : err::kFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE:
      return err::kPathNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_PRIVILEGE_NOT_HELD:
      return err::kPermissionDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return err::kDiskFull;
    case ERROR_CRC:
    case ERROR_IO_DEVICE:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
      return err::kDeviceIOError;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_DIR_NOT_EMPTY:
      return err::kFileAlreadyExists;
    case ERROR_TOO_MANY_OPEN_FILES:
      return err::kTooManyFiles;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return err::kOutOfMemory;
    default:
      return err::kPathFileAccessError;
  }
}

void ThrowError(unsigned long error, const std::string& path, bool missingDirectory) {
  throw FileError(NumberForError(error, missingDirectory), path);
}

void ThrowLastError(const std::string& path) { ThrowError(GetLastError(), path); }

}  // namespace sw::win32
