#include "platform/wine/UserReg.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/common/NameRules.h"

namespace sw::wine {
namespace {

constexpr std::string_view kSignature = "WINE REGISTRY Version 2";

bool IsRegistryText(std::string_view text) {
  if (text.substr(0, kSignature.size()) != kSignature) return false;
  const std::string_view rest = text.substr(kSignature.size());
  return rest.empty() || rest[0] == '\n' || rest.substr(0, 2) == "\r\n";
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendUtf8(std::uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Collects the UTF-16 code units of numeric escapes and writes them out as UTF-8, pairing
// surrogates; a lone surrogate is written as its own three-byte sequence.
class NameBuilder {
 public:
  void Unit(std::uint32_t unit) {
    if (high_ != 0 && unit >= 0xDC00 && unit <= 0xDFFF) {
      AppendUtf8(0x10000 + ((high_ - 0xD800) << 10) + (unit - 0xDC00), out_);
      high_ = 0;
      return;
    }
    Flush();
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      high_ = unit;
    } else {
      AppendUtf8(unit, out_);
    }
  }
  void Byte(char c) {
    Flush();
    out_ += c;
  }
  std::string Take() {
    Flush();
    return std::move(out_);
  }

 private:
  void Flush() {
    if (high_ != 0) AppendUtf8(high_, out_);
    high_ = 0;
  }
  std::string out_;
  std::uint32_t high_ = 0;
};

// The unescaped key name of a section header line ("[name] timestamp"); nullopt when the line has
// no closing bracket or ends inside an escape. Bytes from 0x80 up are taken as they are (UTF-8).
std::optional<std::string> HeaderName(std::string_view line) {
  NameBuilder name;
  std::size_t i = 1;  // after '['
  while (i < line.size()) {
    const char c = line[i++];
    if (c == ']') return name.Take();
    if (c == '\n') return std::nullopt;
    if (c != '\\') {
      name.Byte(c);
      continue;
    }
    if (i >= line.size() || line[i] == '\n') return std::nullopt;
    const char e = line[i++];
    if (e == 'x' && i < line.size() && HexValue(line[i]) >= 0) {
      std::uint32_t unit = 0;
      for (int n = 0; n < 4 && i < line.size() && HexValue(line[i]) >= 0; ++n) {
        unit = unit * 16 + static_cast<std::uint32_t>(HexValue(line[i++]));
      }
      name.Unit(unit);
    } else if (e >= '0' && e <= '7') {
      std::uint32_t unit = static_cast<std::uint32_t>(e - '0');
      for (int n = 1; n < 3 && i < line.size() && line[i] >= '0' && line[i] <= '7'; ++n) {
        unit = unit * 8 + static_cast<std::uint32_t>(line[i++] - '0');
      }
      name.Unit(unit);
    } else {
      // C escapes stand for control characters; any other escaped character (a backslash, a
      // bracket, a quote) for itself.
      constexpr std::string_view kLetters = "abefnrtv";
      constexpr std::string_view kControls = "\a\b\x1b\f\n\r\t\v";
      const std::size_t k = kLetters.find(e);
      name.Byte(k == std::string_view::npos ? e : kControls[k]);
    }
  }
  return std::nullopt;
}

// The key itself or one of its subkeys.
bool IsKeyOrBelow(std::string_view name, std::string_view key) {
  if (name.size() == key.size()) return EqualsNoCase(name, key);
  return name.size() > key.size() && name[key.size()] == '\\' &&
         EqualsNoCase(name.substr(0, key.size()), key);
}

}  // namespace

std::optional<std::string> RemoveKey(const std::string& userReg, const std::string& keyPath) {
  const std::string_view text = userReg;
  if (!IsRegistryText(text)) return std::nullopt;

  std::string out;
  out.reserve(text.size());
  bool removed = false;
  bool dropping = false;  // inside a section being removed
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t nl = text.find('\n', pos);
    const std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
    const std::string_view line = text.substr(pos, end - pos);
    if (line[0] == '[') {
      const std::optional<std::string> name = HeaderName(line);
      dropping = name && IsKeyOrBelow(*name, keyPath);
      removed = removed || dropping;
    }
    if (!dropping) out.append(line);
    pos = end;
  }
  if (!removed) return std::nullopt;
  return out;
}

}  // namespace sw::wine
