// Paths as long as Windows takes: the search walks down to them without recursion, and the
// profile at the bottom is found and cleaned through the \\?\ form.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/win32/WinPath.h"
#include "support/Rig.h"
#include "support/TempTree.h"
#include "win32/WinScratch.h"

namespace sw::test {
namespace {

std::string ReadWide(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "(missing)";
  std::string content(4096, '\0');
  DWORD read = 0;
  ReadFile(file, content.data(), static_cast<DWORD>(content.size()), &read, nullptr);
  CloseHandle(file);
  content.resize(read);
  return content;
}

TEST(Win32DeepPaths, AProfileAtTheLongestPathIsFoundAndCleaned) {
  const std::string old = "user_pref(\"browser.url_history.URL_1\", \"http://x.example/\");\r\n";
  TempTree tree;
  std::wstring path = L"\\\\?\\" + Wide(tree.Dir());
  const std::wstring name(120, L'n');
  // As deep as the path of the profile's PREFS.BAK stays within what Windows takes; under Wine,
  // whose host paths stop at the host's PATH_MAX, as deep as it lets that file be.
  int levels = 0;
  while (path.size() + name.size() + 1 + std::wstring(L"PREFS.BAK").size() <= win32::kMaxWidePath &&
         CreateDirectoryW((path + name + L'\\').c_str(), nullptr)) {
    path += name + L'\\';
    ++levels;
  }
  for (;;) {
    HANDLE probe = CreateFileW((path + L"PREFS.BAK").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
      CloseHandle(probe);
      ASSERT_TRUE(DeleteFileW((path + L"PREFS.BAK").c_str()));
      break;
    }
    ASSERT_GT(levels, 0);
    ASSERT_TRUE(RemoveDirectoryW(path.c_str()));
    path.resize(path.size() - name.size() - 1);
    --levels;
  }
  SCOPED_TRACE(std::to_string(levels) + " levels, " + std::to_string(path.size()) + " characters");
  ASSERT_GT(path.size(), size_t{4} * MAX_PATH);
  HANDLE file = CreateFileW((path + L"prefs.js").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, old.data(), static_cast<DWORD>(old.size()), &written, nullptr);
  CloseHandle(file);

  Rig rig;
  rig.ChooseRoot(tree.Dir());
  rig.main.cmdKillNS_Click();
  EXPECT_EQ(rig.Dialogs().back().text,
            "Successful!   1 profile(s) protected with Scrubwarden.  The URL history was "
            "killed.  ");
  EXPECT_EQ(ReadWide(path + L"prefs.js"), "user_pref(\"browser.url_history.URL_1\", \"\");\r\n");
  EXPECT_EQ(ReadWide(path + L"PREFS.BAK"), old);
}

}  // namespace
}  // namespace sw::test
