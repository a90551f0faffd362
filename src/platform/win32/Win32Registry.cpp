#include "platform/win32/Win32Registry.h"

#include <windows.h>

#include <shlwapi.h>

#include "platform/common/ErrorTexts.h"
#include "platform/common/KeyPath.h"
#include "platform/win32/WideText.h"

namespace sw {

long Win32Registry::DeleteKey(RegRoot root, const std::string& subKey) {
  if (root != kHkeyCurrentUser) return ERROR_INVALID_HANDLE;
  if (!IsKeyPath(subKey)) return ERROR_INVALID_PARAMETER;
  const std::optional<std::wstring> wide = win32::TryWide(subKey);
  if (!wide) throw FileError(err::kBadFileNameOrNumber, "HKEY_CURRENT_USER\\" + subKey);
  HKEY key = nullptr;
  LONG status =
      RegOpenKeyExW(HKEY_CURRENT_USER, wide->c_str(), 0, KEY_READ | KEY_SET_VALUE | DELETE, &key);
  if (status != ERROR_SUCCESS) return status;
  RegCloseKey(key);
  // The key with its values and subkeys (shlwapi's, as Windows XP has no RegDeleteTreeW).
  return static_cast<long>(SHDeleteKeyW(HKEY_CURRENT_USER, wide->c_str()));
}

}  // namespace sw
