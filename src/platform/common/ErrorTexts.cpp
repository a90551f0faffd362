#include "platform/common/ErrorTexts.h"

namespace sw {

const char* ClassicText(long number) {
  switch (number) {
    case err::kOutOfMemory:
      return "Out of memory";
    case err::kInternalError:
      return "Internal error";
    case err::kBadFileNameOrNumber:
      return "Bad file name or number";
    case err::kFileNotFound:
      return "File not found";
    case err::kBadFileMode:
      return "Bad file mode";
    case err::kFileAlreadyOpen:
      return "File already open";
    case err::kDeviceIOError:
      return "Device I/O error";
    case err::kFileAlreadyExists:
      return "File already exists";
    case err::kDiskFull:
      return "Disk full";
    case err::kInputPastEndOfFile:
      return "Input past end of file";
    case err::kTooManyFiles:
      return "Too many files";
    case err::kPermissionDenied:
      return "Permission denied";
    case err::kPathFileAccessError:
      return "Path/File access error";
    case err::kPathNotFound:
      return "Path not found";
    default:
      return "Application-defined or object-defined error";
  }
}

RunTimeError FileError(long number, const std::string& what) {
  return RunTimeError(number, kAppTitle, std::string(ClassicText(number)) + ": " + what);
}

}  // namespace sw
