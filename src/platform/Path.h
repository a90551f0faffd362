#pragma once

#include <string>

namespace sw {

// Directory strings held by the logic end with this separator, so names are appended directly.
#ifdef _WIN32
inline constexpr char kPathSep = '\\';
inline constexpr const char* kPathSeparators = "\\/";
#else
inline constexpr char kPathSep = '/';
inline constexpr const char* kPathSeparators = "/";
#endif

// Joins the pieces of a fixed path tail ("Temporary Internet Files", "*.*") with the native
// separator.
inline std::string JoinTail(const std::string& a, const std::string& b) { return a + kPathSep + b; }

}  // namespace sw
