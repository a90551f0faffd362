#pragma once

#include <string>

#include "platform/RunTimeError.h"

namespace sw::win32 {

// The classic run-time error number for a Windows error code. A missing file counts as a missing
// path when the caller knows that it was the directory that was not there.
long NumberForError(unsigned long error, bool missingDirectory = false);

// Raises the run-time error for a Windows error code, naming the path.
[[noreturn]] void ThrowError(unsigned long error, const std::string& path,
                             bool missingDirectory = false);
// The same for GetLastError().
[[noreturn]] void ThrowLastError(const std::string& path);

}  // namespace sw::win32
