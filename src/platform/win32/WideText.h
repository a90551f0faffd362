#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sw::win32 {

// UTF-8 to UTF-16 for the wide API; nothing when the bytes are not valid UTF-8 (never a '?'
// in place of what does not convert, since '?' is a wildcard).
std::optional<std::wstring> TryWide(std::string_view utf8);

// UTF-16 from the wide API to UTF-8; nothing when it holds an unpaired surrogate.
std::optional<std::string> TryUtf8(std::wstring_view wide);

// For messages only: what does not convert becomes U+FFFD.
std::string Utf8ForMessage(std::wstring_view wide);

}  // namespace sw::win32
