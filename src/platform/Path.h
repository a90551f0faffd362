#pragma once

#include <cstring>
#include <string>
#include <string_view>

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

// How many bytes `a` and `b` share from their start. Deep paths are long and most often one starts
// the other: that is one comparison of the whole, then of ever smaller blocks.
inline size_t SharedLength(std::string_view a, std::string_view b) {
  const size_t most = a.size() < b.size() ? a.size() : b.size();
  if (std::memcmp(a.data(), b.data(), most) == 0) return most;
  size_t shared = 0;
  for (const size_t block : {size_t{4096}, size_t{64}}) {
    while (shared + block <= most &&
           std::memcmp(a.data() + shared, b.data() + shared, block) == 0) {
      shared += block;
    }
  }
  while (a[shared] == b[shared]) ++shared;
  return shared;
}

// The same, for strings known to share at least their first `known` bytes: only the rest is
// compared.
inline size_t SharedLength(std::string_view a, std::string_view b, size_t known) {
  if (known > a.size()) known = a.size();
  if (known > b.size()) known = b.size();
  return known + SharedLength(a.substr(known), b.substr(known));
}

}  // namespace sw
