// What the platform does where a function newer than Windows XP is missing: the same result, by
// the fallback, with the newer functions hidden as on XP. Each case also counts the fallbacks
// taken, so that a hiding that hides nothing fails it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/win32/NewerFunction.h"
#include "platform/win32/NtApi.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/xp/TickCount64.h"
#include "win32/HiddenNewerFunctions.h"
#include "win32/WinScratch.h"

namespace sw::test {
namespace {

// FILE_FLAG_BACKUP_SEMANTICS lets CreateFileW open a folder. A failed open gives a text that is no
// path, distinct from the empty string, for which the deep tree test puts in its own path.
std::wstring FinalPath(const std::wstring& path) {
  HANDLE handle =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return L"(not opened)";
  std::wstring final = win32::FinalPathOf(handle);
  CloseHandle(handle);
  return final;
}

bool SystemHasFinalPath() {
  using FinalPathFn = DWORD(WINAPI*)(HANDLE, LPWSTR, DWORD, DWORD);
  return win32::SystemFunction<FinalPathFn>(L"kernel32.dll", "GetFinalPathNameByHandleW") !=
         nullptr;
}

TEST(Win32XpFallbacks, FinalPathWithoutTheSystemsFunctionIsTheSame) {
  if (!SystemHasFinalPath()) GTEST_SKIP() << "only the fallback on this system";
  WinScratch tree;
  std::string deep = "d";
  for (int i = 0; i < 30; ++i) deep += "\\level " + std::to_string(i) + " of a deep tree";
  std::string at;
  for (size_t from = 0; from <= deep.size();) {
    const size_t slash = deep.find('\\', from);
    at = deep.substr(0, slash);
    tree.Mkdir(at);
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  wchar_t windows[MAX_PATH + 1];
  ASSERT_NE(GetWindowsDirectoryW(windows, MAX_PATH + 1), 0u);
  std::wstring root = FinalPath(tree.LongPath(""));
  ASSERT_FALSE(root.empty());
  if (root.back() != L'\\') root.push_back(L'\\');
  // Past MAX_PATH, Wine's own function gives nothing: there, the path is its folder's and ours.
  const struct {
    std::wstring path;
    std::wstring orElse;
  } kPaths[] = {
      {tree.LongPath(""), L""},
      {tree.LongPath(deep), root + Wide(deep)},
      {L"\\\\?\\C:\\", L""},
      {std::wstring(L"\\\\?\\") + windows, L""},
  };
  for (const auto& p : kPaths) {
    SCOPED_TRACE(Narrow(p.path));
    std::wstring expected = FinalPath(p.path);
    if (expected.empty()) expected = p.orElse;
    ASSERT_FALSE(expected.empty());
    HiddenNewerFunctions hidden;
    EXPECT_EQ(FinalPath(p.path), expected);
    EXPECT_EQ(hidden.FallbacksTaken(), 1u);
  }
}

TEST(Win32XpFallbacks, ChosenFolderResolvesTheSameWithoutNewerFunctions) {
  WinScratch tree;
  tree.Mkdir("Profiles");
  Win32FileSystem fs;
  // As the system spells it (a short name in the temporary folder's path comes out long).
  const std::string expected = fs.ResolveFolder(tree.Path("Profiles"));
  ASSERT_TRUE(expected.ends_with("\\Profiles\\")) << expected;
  EXPECT_EQ(expected.substr(1, 2), ":\\") << expected;
  HiddenNewerFunctions hidden;
  EXPECT_EQ(fs.ResolveFolder(tree.Path("Profiles")), expected);
  EXPECT_EQ(fs.ResolveFolder(tree.Path("Profiles\\")), expected);
  EXPECT_EQ(hidden.FallbacksTaken(), 2u);
}

// The high half expected is that of the last count, plus one when the new low half is smaller.
// 0x10 after 0xFFFFFFF0 gives 0x100000010. 0x80000000 after 0x37FFFFFFF is above 0x7FFFFFFF, so
// the 3 stays; a signed comparison would see a wrap there.
TEST(Win32XpFallbacks, TicksCarryOnPastTheWrap) {
  const struct {
    std::uint32_t now;
    std::uint64_t last;
    std::uint64_t expected;
  } kCases[] = {
      {0, 0, 0},
      {5000, 4000, 5000},
      {4000, 4000, 4000},
      {0x10, 0xFFFFFFF0, 0x100000010},
      {0xFFFFFFFF, 0x1FFFFFFF0, 0x1FFFFFFFF},
      {3, 0x2FFFFFFFF, 0x300000003},
      {0x80000000, 0x37FFFFFFF, 0x380000000},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(win32::xp::ExtendTicks(c.now, c.last), c.expected) << c.now << " after " << c.last;
  }
}

// Without the system's GetTickCount64: GetTickCount's count, never going back.
TEST(Win32XpFallbacks, TickCountWithoutTheSystemsFunctionFollowsGetTickCount) {
  constexpr int kCounts = 1000;
  HiddenNewerFunctions hidden;
  std::uint64_t previous = 0;
  for (int i = 0; i < kCounts; ++i) {
    const DWORD before = GetTickCount();
    const std::uint64_t count = win32::xp::TickCount64();
    const DWORD after = GetTickCount();
    if (after < before) continue;  // the 32-bit count wrapped just now
    EXPECT_GE(static_cast<DWORD>(count), before);
    EXPECT_LE(static_cast<DWORD>(count), after);
    EXPECT_GE(count, previous);
    previous = count;
  }
  // (At least: the threads library asks for the count too.)
  EXPECT_GE(hidden.FallbacksTaken(), std::uint64_t{kCounts});
}

}  // namespace
}  // namespace sw::test
