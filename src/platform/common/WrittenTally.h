#pragma once

#include <cstddef>
#include <cstdint>

namespace sw {

// What was written to one file, counted as it went, so that the file can be checked before it
// replaces an original: some drivers take a truncate as done without doing it, or refuse to grow
// a file, and still report success.
struct WrittenTally {
  static constexpr std::uint64_t kHashStart = 0xcbf29ce484222325;  // FNV-1a, 64 bits

  std::uint64_t size = 0;
  bool hashed = false;  // the bytes are hashed too, to be compared with what is read back
  std::uint64_t hash = kHashStart;

  void Add(const char* data, size_t count);
};

}  // namespace sw
