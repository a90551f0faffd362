#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/wine/UserReg.h"

namespace sw::wine {
namespace {

const std::string kTypedUrls = "Software\\Microsoft\\Internet Explorer\\TypedURLs";

struct RemoveCase {
  std::string name;
  std::string text;
  std::string key;
  std::optional<std::string> expected;
};

std::ostream& operator<<(std::ostream& os, const RemoveCase& c) { return os << c.name; }

class RemoveKeyTest : public testing::TestWithParam<RemoveCase> {};

TEST_P(RemoveKeyTest, RemovesExactlyTheKeySections) {
  const RemoveCase& c = GetParam();
  EXPECT_EQ(RemoveKey(c.text, c.key), c.expected);
}

const RemoveCase kCases[] = {
    {"KeyWithValuesRemovedAllElseKept",
     R"(WINE REGISTRY Version 2
;; All keys relative to REGISTRY\\User\\S-1-5-21-0-0-0-1000

#arch=win64

[Software\\Microsoft\\Internet Explorer\\Main] 1797317515
#time=1dd8c60c5d6fce0
"Start Page"="about:blank"

[Software\\Microsoft\\Internet Explorer\\TypedURLs] 1797317516
#time=1dd8c60c5d6fce1
"url1"="http://a.example/"
"url2"="http://b.example/"

[Software\\Microsoft\\Internet Explorer\\TypedURLsX] 1797317517
"kept"=dword:00000001

[Software\\Wine] 1797317518
;; a comment
"Version"="win98"
)",
     kTypedUrls,
     R"(WINE REGISTRY Version 2
;; All keys relative to REGISTRY\\User\\S-1-5-21-0-0-0-1000

#arch=win64

[Software\\Microsoft\\Internet Explorer\\Main] 1797317515
#time=1dd8c60c5d6fce0
"Start Page"="about:blank"

[Software\\Microsoft\\Internet Explorer\\TypedURLsX] 1797317517
"kept"=dword:00000001

[Software\\Wine] 1797317518
;; a comment
"Version"="win98"
)"},
    {"SubkeysGoWithTheKeyWherever",
     R"(WINE REGISTRY Version 2
[Software\\A] 1
"a"="1"

[Software\\A\\B] 2
"b"=hex:01,02,\
  03,04

[Software\\AB] 3
"ab"="kept"

[Software\\A\\B\\C] 4
@=""
)",
     "Software\\A",
     R"(WINE REGISTRY Version 2
[Software\\AB] 3
"ab"="kept"

)"},
    {"OnlyALookalikeSiblingIsAbsence",
     R"(WINE REGISTRY Version 2

[Software\\Microsoft\\Internet Explorer\\TypedURLsX] 1
"url1"="x"
)",
     kTypedUrls, std::nullopt},
    {"OtherLetterCaseFound",
     R"(WINE REGISTRY Version 2

[software\\MICROSOFT\\internet explorer\\typedurls] 1
"url1"="x"

[Software\\Other] 2
)",
     kTypedUrls,
     R"(WINE REGISTRY Version 2

[Software\\Other] 2
)"},
    {"CrLfLinesKept",
     "WINE REGISTRY Version 2\r\n;; All keys relative to REGISTRY\\\\User\\\\S-1\r\n\r\n"
     "[Software\\\\Microsoft\\\\Internet Explorer\\\\TypedURLs] 1\r\n\"url1\"=\"x\"\r\n\r\n"
     "[Software\\\\Other] 2\r\n\"v\"=\"1\"\r\n",
     kTypedUrls,
     "WINE REGISTRY Version 2\r\n;; All keys relative to REGISTRY\\\\User\\\\S-1\r\n\r\n"
     "[Software\\\\Other] 2\r\n\"v\"=\"1\"\r\n"},
    {"KeyAbsent",
     R"(WINE REGISTRY Version 2

[Software\\Microsoft\\Internet Explorer\\Main] 1
"Start Page"="about:blank"
)",
     kTypedUrls, std::nullopt},
    {"KeyOnlyAsParentOfSubkeys",
     R"(WINE REGISTRY Version 2

[Software\\Microsoft\\Internet Explorer\\TypedURLs\\Old] 1
"url1"="x"

[Software\\Microsoft\\Internet Explorer\\TypedURLs\\Old\\Older] 2
"url2"="y"

[Software\\Zed] 3
)",
     kTypedUrls,
     R"(WINE REGISTRY Version 2

[Software\\Zed] 3
)"},
    {"EscapedNamesUnescapedBeforeComparing",
     "WINE REGISTRY Version 2\n[Software\\\\Test \\[x\\]\\\\\\xe9t\\xe9\\\\\\xd836\\xdd77] 1\n"
     "\"v\"=\"1\"\n[Software\\\\Keep] 2\n",
     "Software\\Test [x]\\\xc3\xa9t\xc3\xa9\\\xf0\x9d\xa5\xb7",
     "WINE REGISTRY Version 2\n[Software\\\\Keep] 2\n"},
    {"LastSectionWithoutLineEnd",
     "WINE REGISTRY Version 2\n[Software\\\\Keep] 1\n\n[Software\\\\Gone] 2\n\"v\"=\"1\"",
     "Software\\Gone", "WINE REGISTRY Version 2\n[Software\\\\Keep] 1\n\n"},
    {"UnreadableHeaderEndsTheSectionAndStays",
     "WINE REGISTRY Version 2\n[Software\\\\Gone] 1\n\"v\"=\"1\"\n[Software\\\\Gone\\\\broken\n"
     "\"w\"=\"2\"\n",
     "Software\\Gone", "WINE REGISTRY Version 2\n[Software\\\\Gone\\\\broken\n\"w\"=\"2\"\n"},
    {"NotARegistryFile",
     "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Explorer\\TypedURLs]\r\n",
     kTypedUrls, std::nullopt},
    {"SignatureOfAnotherVersion",
     "WINE REGISTRY Version 20\n[Software\\\\Microsoft\\\\Internet Explorer\\\\TypedURLs] 1\n",
     kTypedUrls, std::nullopt},
    {"Empty", "", kTypedUrls, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Texts, RemoveKeyTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace sw::wine
