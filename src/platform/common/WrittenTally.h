#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace sw {

// What was written to one file, counted as it went, so that the file can be checked before it
// replaces an original: some drivers take a truncate as done without doing it, or refuse to grow
// a file, and still report success. The hash is for finding bytes lost or changed by a driver,
// not for telling files apart against an adversary: eight bytes at a time, so that reading a file
// back costs little more than the read.
class WrittenTally {
 public:
  explicit WrittenTally(bool hashed = false) : hashed_(hashed) {}

  void Add(const char* data, size_t count);

  std::uint64_t Size() const { return size_; }
  bool Hashed() const { return hashed_; }
  // The hash of every byte added, whatever pieces they came in; only when hashed.
  std::uint64_t Digest() const;
  // What a file that holds those bytes must show: its digest when hashed, else nothing.
  std::optional<std::uint64_t> Expected() const {
    return hashed_ ? std::optional<std::uint64_t>(Digest()) : std::nullopt;
  }

 private:
  bool hashed_;
  std::uint64_t size_ = 0;
  std::uint64_t state_ = 0x243f6a8885a308d3;
  std::uint64_t pending_ = 0;  // the bytes of a word not complete yet, from the low end
};

}  // namespace sw
