#include "platform/win32/WideText.h"

#include <windows.h>

#include <climits>

namespace sw::win32 {

std::optional<std::wstring> TryWide(std::string_view utf8) {
  if (utf8.empty()) return std::wstring();
  if (utf8.size() > INT_MAX) return std::nullopt;
  const int length = static_cast<int>(utf8.size());
  const int needed =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
  if (needed <= 0) return std::nullopt;
  std::wstring wide(static_cast<size_t>(needed), L'\0');
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, wide.data(),
                          needed) != needed) {
    return std::nullopt;
  }
  return wide;
}

namespace {

std::optional<std::string> ToUtf8(std::wstring_view wide, DWORD flags) {
  if (wide.empty()) return std::string();
  if (wide.size() > INT_MAX) return std::nullopt;
  const int length = static_cast<int>(wide.size());
  const int needed =
      WideCharToMultiByte(CP_UTF8, flags, wide.data(), length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return std::nullopt;
  std::string utf8(static_cast<size_t>(needed), '\0');
  if (WideCharToMultiByte(CP_UTF8, flags, wide.data(), length, utf8.data(), needed, nullptr,
                          nullptr) != needed) {
    return std::nullopt;
  }
  return utf8;
}

}  // namespace

std::optional<std::string> TryUtf8(std::wstring_view wide) {
  return ToUtf8(wide, WC_ERR_INVALID_CHARS);
}

std::string Utf8ForMessage(std::wstring_view wide) { return ToUtf8(wide, 0).value_or("?"); }

}  // namespace sw::win32
