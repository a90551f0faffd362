#include "platform/common/WrittenTally.h"

namespace sw {

namespace {

constexpr std::uint64_t kHashPrime = 0x100000001b3;

}  // namespace

void WrittenTally::Add(const char* data, size_t count) {
  size += count;
  if (!hashed) return;
  std::uint64_t h = hash;
  for (size_t i = 0; i < count; ++i) h = (h ^ static_cast<unsigned char>(data[i])) * kHashPrime;
  hash = h;
}

}  // namespace sw
