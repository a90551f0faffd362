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
  // Deletes the key (and its subkeys) below the root; key names match without regard to case.
  // Returns 0 when deleted, else a Windows error code: 6 for a root other than HKEY_CURRENT_USER
  // and 87 for a key path that IsKeyPath (platform/common/KeyPath.h) refuses, nothing tried for
  // either; 2 when there is no such key (5 from the Wine registry while a wineserver holds the
  // prefix, where Wine's "reg delete" tells no reason); another non-zero code for any other
  // refusal, as each implementation says. Raises run-time error 52 ("Bad file name or number"),
  // naming the key with its root, only where the key path has no form on the system: Windows for
  // one that is not UTF-8. The Wine registry raises nothing (such a key path names no key there).
  virtual long DeleteKey(RegRoot root, const std::string& subKey) = 0;
};

}  // namespace sw
