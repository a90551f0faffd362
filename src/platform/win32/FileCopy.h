#pragma once

#include <windows.h>

#include <string>

namespace sw::win32 {

// Copies everything from `in` (at its start) to `out` (empty) through a large buffer. Read
// failures name `source`, write failures `target`.
void CopyContents(HANDLE in, HANDLE out, const std::string& source, const std::string& target);

}  // namespace sw::win32
