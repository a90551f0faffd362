#pragma once

#include "platform/Registry.h"

namespace sw {

// The registry of Windows: HKEY_CURRENT_USER through the wide API.
class Win32Registry : public IRegistry {
 public:
  // Deletes the key with its values and subkeys (SHDeleteKeyW). Refused
  // (non-zero, nothing changed): a root other than HKEY_CURRENT_USER, a key path that is empty,
  // holds an empty component or a NUL (which would widen the deletion or cut it short); no such
  // key; a key that may not be deleted. A key path that is not UTF-8 raises run-time error 52.
  long DeleteKey(RegRoot root, const std::string& subKey) override;
};

}  // namespace sw
