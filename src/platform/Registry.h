#pragma once

#include <cstdint>
#include <string>

namespace sw {

using RegRoot = std::uint32_t;
inline constexpr RegRoot kHkeyCurrentUser = 0x80000001u;

// The registry, as far as the program needs it.
class IRegistry {
 public:
  virtual ~IRegistry() = default;
  // Deletes the key (and its subkeys) below the root; 0 when deleted, non-zero when refused.
  // Key names match without regard to case.
  virtual long DeleteKey(RegRoot root, const std::string& subKey) = 0;
};

}  // namespace sw
