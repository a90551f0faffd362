#include "platform/common/WrittenTally.h"

namespace sw {

namespace {

constexpr std::uint64_t kMultiplier = 0x9e3779b97f4a7c15;

std::uint64_t Mix(std::uint64_t state, std::uint64_t word) {
  state = (state ^ word) * kMultiplier;
  return state ^ (state >> 31);
}

// The little-endian word of the 8 bytes at `p`, the same on every system.
std::uint64_t WordAt(const unsigned char* p) {
  std::uint64_t word = 0;
  for (int i = 7; i >= 0; --i) word = (word << 8) | p[i];
  return word;
}

}  // namespace

void WrittenTally::Add(const char* data, size_t count) {
  const auto* p = reinterpret_cast<const unsigned char*>(data);
  unsigned filled = static_cast<unsigned>(size_ % 8);
  size_ += count;
  if (!hashed_) return;
  // First the word begun by an earlier piece, then whole words, then the start of the next.
  while (filled != 0 && count > 0) {
    pending_ |= std::uint64_t{*p++} << (8 * filled);
    --count;
    filled = (filled + 1) % 8;
    if (filled == 0) {
      state_ = Mix(state_, pending_);
      pending_ = 0;
    }
  }
  for (; count >= 8; p += 8, count -= 8) state_ = Mix(state_, WordAt(p));
  for (unsigned i = 0; i < count; ++i) pending_ |= std::uint64_t{p[i]} << (8 * i);
}

std::uint64_t WrittenTally::Digest() const { return Mix(Mix(state_, pending_), size_); }

}  // namespace sw
