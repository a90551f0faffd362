#include "platform/win32/Win32Shell.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include "platform/win32/WideText.h"

namespace sw {

long Win32Shell::OpenDocument(const std::string& file) {
  const std::optional<std::wstring> wide = win32::TryWide(file);
  if (!wide || file.empty()) return SE_ERR_FNF;
  const HINSTANCE result =
      ShellExecuteW(nullptr, L"open", wide->c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  return static_cast<long>(reinterpret_cast<INT_PTR>(result));
}

}  // namespace sw
