/*
 * Converts between UTF-8 and UTF-16 one code point at a time, refusing malformed input rather than
 * guessing. TryWide decodes and checks each UTF-8 sequence, then writes one or two UTF-16 units.
 * In the other direction ToUtf8 joins surrogate pairs and passes each code point to AppendUtf8;
 * its two callers differ only in how an unpaired surrogate is treated. Empty input gives an empty
 * string, not nothing.
 */
#include "platform/win32/WideText.h"

// Our own conversion, the same on every Windows: before Vista, WideCharToMultiByte refuses
// WC_ERR_INVALID_CHARS for UTF-8, and what its decoder lets through differs between versions.

namespace sw::win32 {

namespace {

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Expects a code point up to 0x10FFFF that is no surrogate; it checks neither. U+20AC takes the
// three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// With `replace`, an unpaired surrogate becomes U+FFFD; otherwise nothing comes back.
std::optional<std::string> ToUtf8(std::wstring_view wide, bool replace) {
  std::string utf8;
  utf8.reserve(wide.size());
  for (size_t i = 0; i < wide.size(); ++i) {
    char32_t c = static_cast<char16_t>(wide[i]);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() &&
        static_cast<char16_t>(wide[i + 1]) >= 0xDC00 &&
        static_cast<char16_t>(wide[i + 1]) <= 0xDFFF) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char16_t>(wide[i + 1]) - 0xDC00);
      ++i;
    } else if (IsSurrogate(c)) {
      if (!replace) return std::nullopt;
      c = 0xFFFD;
    }
    AppendUtf8(utf8, c);
  }
  return utf8;
}

}  // namespace

std::optional<std::wstring> TryWide(std::string_view utf8) {
  std::wstring wide;
  wide.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      wide.push_back(static_cast<wchar_t>(lead));
      ++i;
      continue;
    }
    char32_t c = 0;
    char32_t least = 0;  // below it, the same character has a shorter form
    size_t more = 0;
    if ((lead & 0xE0) == 0xC0) {
      c = lead & 0x1F;
      least = 0x80;
      more = 1;
    } else if ((lead & 0xF0) == 0xE0) {
      c = lead & 0x0F;
      least = 0x800;
      more = 2;
    } else if ((lead & 0xF8) == 0xF0) {
      c = lead & 0x07;
      least = 0x10000;
      more = 3;
    } else {
      // A continuation byte without a lead (80 to BF), or F8 and above.
      return std::nullopt;
    }
    // Checked before the loop reads ahead: E2 with one byte after it leaves 2, not more than the 2
    // still needed, so it is refused.
    if (utf8.size() - i <= more) return std::nullopt;
    for (size_t k = 1; k <= more; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (next & 0x3F);
    }
    // C0 AF would decode to 0x2F, a second spelling of '/', but is below 0x80 and refused. ED A0
    // 80 fails as the surrogate D800, F4 90 80 80 as 0x110000.
    if (c < least || c > 0x10FFFF || IsSurrogate(c)) return std::nullopt;
    if (c >= 0x10000) {
      c -= 0x10000;
      wide.push_back(static_cast<wchar_t>(0xD800 + (c >> 10)));
      wide.push_back(static_cast<wchar_t>(0xDC00 + (c & 0x3FF)));
    } else {
      wide.push_back(static_cast<wchar_t>(c));
    }
    i += more + 1;
  }
  return wide;
}

std::optional<std::string> TryUtf8(std::wstring_view wide) { return ToUtf8(wide, false); }

// The dereference relies on ToUtf8 returning nothing only when `replace` is false.
std::string Utf8ForMessage(std::wstring_view wide) { return *ToUtf8(wide, true); }

}  // namespace sw::win32
