// The platform's own UTF-8 and UTF-16 conversion, which every Windows version shares.
#include <gtest/gtest.h>

#include "platform/win32/WideText.h"

namespace sw::win32 {
namespace {

struct Converts {
  const char* utf8;
  std::wstring wide;
};

const Converts kConverts[] = {
    {"", L""},
    {"prefs.js", L"prefs.js"},
    {"caf\xC3\xA9", L"caf\u00E9"},
    {"\xE2\x82\xAC", L"\u20AC"},
    {"\xEF\xBF\xBF", L"\uFFFF"},
    {"\xF0\x9F\x98\x80", L"\xD83D\xDE00"},
    {"\xF4\x8F\xBF\xBF", L"\xDBFF\xDFFF"},
    {"\xC2\x80", L"\u0080"},
    {"\xE0\xA0\x80", L"\u0800"},
};

TEST(Win32WideText, ValidTextConvertsBothWays) {
  for (const Converts& c : kConverts) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(TryWide(c.utf8), c.wide);
    EXPECT_EQ(TryUtf8(c.wide), std::string(c.utf8));
    EXPECT_EQ(Utf8ForMessage(c.wide), std::string(c.utf8));
  }
}

TEST(Win32WideText, BytesThatAreNotUtf8GiveNothing) {
  const char* const kBad[] = {
      "\x80",              // a continuation byte alone
      "a\xC3",             // cut short
      "\xE2\x82",          // cut short
      "\xC0\xAF",          // overlong '/'
      "\xE0\x80\xAF",      // overlong '/'
      "\xF0\x80\x80\xAF",  // overlong '/'
      "\xED\xA0\x80",      // a surrogate
      "\xED\xBF\xBF",      // a surrogate
      "\xF4\x90\x80\x80",  // beyond U+10FFFF
      "\xF8\x88\x80\x80\x80",
      "\xFF",
      "\xC3(",  // a lead byte before a plain one
  };
  for (const char* bad : kBad) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(TryWide(bad), std::nullopt);
  }
}

TEST(Win32WideText, UnpairedSurrogatesGiveNothingAndReplacementInMessages) {
  const struct {
    std::wstring wide;
    const char* message;
  } kCases[] = {
      {L"a\xD800", "a\xEF\xBF\xBD"},
      {L"\xDC00z", "\xEF\xBF\xBDz"},
      {L"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(TryUtf8(c.wide), std::nullopt);
    EXPECT_EQ(Utf8ForMessage(c.wide), std::string(c.message));
  }
}

}  // namespace
}  // namespace sw::win32
