#pragma once

#include <string>

namespace sw::win32 {

// Longest path the wide API takes, in UTF-16 units, the \\?\ prefix included.
inline constexpr size_t kMaxWidePath = 32767;

// A path of the logic in the form the wide API takes without a length limit.
struct WidePath {
  std::wstring path;  // absolute, in the \\?\ form (\\?\UNC\ for a share); '/' became '\'
  long error = 0;     // else the run-time error number: 52 for bytes that are not UTF-8, 75 for
                      // a path too long for Windows or one that names a device (CON, NUL, ...)
};

// Converts and completes a path ("." and ".." resolved, made absolute as Windows does).
WidePath ToWidePath(const std::string& path);

// The same, raising the run-time error that names the path when it cannot be converted.
std::wstring WidePathOrThrow(const std::string& path);

// The path's directory part (up to and with its last '\'), and its last component.
std::wstring DirectoryOf(const std::wstring& path);
std::wstring LastComponentOf(const std::wstring& path);

}  // namespace sw::win32
