#pragma once

#include <string>

#include "platform/common/ErrorTexts.h"

namespace sw::linuxfs {

// The classic number for an errno value. ENOENT gives 53, or 76 when missingDirectory says that a
// directory of the path, not the entry itself, is missing.
long NumberForError(int error, bool missingDirectory = false);

// Raises the run-time error for errno `error` naming `path`.
[[noreturn]] void ThrowError(int error, const std::string& path, bool missingDirectory = false);
// The same for errno.
[[noreturn]] void ThrowLastError(const std::string& path);

}  // namespace sw::linuxfs
