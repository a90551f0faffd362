#include "platform/win32/WinPath.h"

#include <windows.h>

#include <algorithm>

#include "platform/RunTimeError.h"
#include "platform/common/ErrorTexts.h"
#include "platform/win32/WideText.h"

namespace sw::win32 {

namespace {

constexpr std::wstring_view kLocalPrefix = L"\\\\?\\";
constexpr std::wstring_view kUncPrefix = L"\\\\?\\UNC\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";

bool StartsWith(std::wstring_view s, std::wstring_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

}  // namespace

WidePath ToWidePath(const std::string& path) {
  std::optional<std::wstring> wide = TryWide(path);
  if (!wide || wide->find(L'\0') != std::wstring::npos) return {{}, err::kBadFileNameOrNumber};
  if (wide->size() > kMaxWidePath) return {{}, err::kPathFileAccessError};
  std::replace(wide->begin(), wide->end(), L'/', L'\\');
  if (StartsWith(*wide, kLocalPrefix)) return {std::move(*wide), 0};

  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n =
        GetFullPathNameW(wide->c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0) return {{}, err::kPathFileAccessError};
    if (n < full.size()) {
      full.resize(n);
      break;
    }
    full.resize(n);
  }
  // A reserved device name anywhere ("C:\x\NUL") comes back as the device; never a file of ours.
  if (StartsWith(full, kDevicePrefix) || StartsWith(full, kLocalPrefix)) {
    return {{}, err::kPathFileAccessError};
  }
  std::wstring prefixed;
  if (StartsWith(full, L"\\\\")) {
    prefixed.assign(kUncPrefix).append(full, 2);
  } else {
    prefixed.assign(kLocalPrefix).append(full);
  }
  if (prefixed.size() > kMaxWidePath) return {{}, err::kPathFileAccessError};
  return {std::move(prefixed), 0};
}

std::wstring WidePathOrThrow(const std::string& path) {
  WidePath wide = ToWidePath(path);
  if (wide.error != 0) throw FileError(wide.error, path);
  return std::move(wide.path);
}

std::wstring DirectoryOf(const std::wstring& path) {
  const size_t slash = path.rfind(L'\\');
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring LastComponentOf(const std::wstring& path) {
  const size_t slash = path.rfind(L'\\');
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace sw::win32
