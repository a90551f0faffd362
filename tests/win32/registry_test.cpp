// The key goes from the real HKEY_CURRENT_USER, with its values and subkeys: made by reg.exe,
// deleted by the program, looked for again by reg.exe.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/win32/Win32Registry.h"
#include "support/PlatformTestUtil.h"
#include "win32/WinScratch.h"

namespace sw::test {
namespace {

// reg.exe's exit code for the command line, or -1 when it could not be run.
long Reg(const std::wstring& arguments) { return RunAndWait(L"reg.exe " + arguments, 60000); }

// A key of this test's own below HKEY_CURRENT_USER\Software, removed when it goes.
class OwnKey {
 public:
  OwnKey()
      : path_("Software\\Scrubwarden tests\\" + std::to_string(GetCurrentProcessId()) + "." +
              std::to_string(GetTickCount())) {}
  ~OwnKey() { Reg(L"delete \"HKCU\\" + Wide(path_) + L"\" /f"); }
  const std::string& Path() const { return path_; }
  std::wstring Full(const std::string& below) const {
    return L"\"HKCU\\" + Wide(path_ + "\\" + below) + L"\"";
  }

 private:
  std::string path_;
};

TEST(Win32Registry, DeletesTheKeyWithItsValuesAndSubkeys) {
  OwnKey own;
  const std::string typed = "Internet Explorer \xE6\x97\xA5\\TypedURLs";
  ASSERT_EQ(Reg(L"add " + own.Full(typed) + L" /v url1 /d http://example.org/ /f"), 0);
  ASSERT_EQ(Reg(L"add " + own.Full(typed + "\\Sub\\Deeper") + L" /v x /d y /f"), 0);
  ASSERT_EQ(Reg(L"add " + own.Full("Internet Explorer \xE6\x97\xA5\\Main") + L" /v a /d b /f"), 0);

  Win32Registry registry;
  // Key names match without regard to case.
  std::string asked = own.Path() + "\\INTERNET EXPLORER \xE6\x97\xA5\\typedurls";
  EXPECT_EQ(registry.DeleteKey(kHkeyCurrentUser, asked), 0);
  EXPECT_EQ(Reg(L"query " + own.Full(typed)), 1);
  EXPECT_EQ(Reg(L"query " + own.Full("Internet Explorer \xE6\x97\xA5\\Main")), 0);
  // Gone already: refused.
  EXPECT_NE(registry.DeleteKey(kHkeyCurrentUser, asked), 0);
}

TEST(Win32Registry, RefusesWhatWouldWidenTheDeletion) {
  OwnKey own;
  ASSERT_EQ(Reg(L"add " + own.Full("Kept") + L" /v a /d b /f"), 0);
  Win32Registry registry;
  for (const std::string& path :
       {std::string(), "\\" + own.Path(), own.Path() + "\\", own.Path() + "\\\\Kept",
        own.Path() + std::string("\0", 1) + "x"}) {
    EXPECT_NE(registry.DeleteKey(kHkeyCurrentUser, path), 0) << path;
  }
  EXPECT_NE(registry.DeleteKey(0x80000002u, own.Path()), 0);  // HKEY_LOCAL_MACHINE
  EXPECT_EQ(Reg(L"query " + own.Full("Kept")), 0);
}

// Each refusal's code, and the one key path that raises: one with no UTF-16 form.
TEST(Win32Registry, RefusalsReturnTheirCodesAndAKeyPathNotUtf8Raises52) {
  OwnKey own;
  ASSERT_EQ(Reg(L"add " + own.Full("Kept") + L" /v a /d b /f"), 0);
  Win32Registry registry;
  EXPECT_EQ(registry.DeleteKey(0x80000002u, own.Path() + "\\Kept"), 6);  // HKEY_LOCAL_MACHINE
  EXPECT_EQ(registry.DeleteKey(kHkeyCurrentUser, own.Path() + "\\Kept\\"), 87);
  EXPECT_EQ(registry.DeleteKey(kHkeyCurrentUser, own.Path() + "\\Missing"), 2);
  const std::string bad = own.Path() + "\\Kept\\caf\xE9";
  ExpectFileError([&] { registry.DeleteKey(kHkeyCurrentUser, bad); }, 52, "Bad file name or number",
                  "HKEY_CURRENT_USER\\" + bad);
  EXPECT_EQ(Reg(L"query " + own.Full("Kept")), 0);
}

}  // namespace
}  // namespace sw::test
