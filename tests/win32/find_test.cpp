// The finder over the wide API: listing order, the program's own wildcard rules, lookups without
// regard to case, and what a look at one entry adds.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/Win32FindApi.h"
#include "support/PlatformTestUtil.h"
#include "win32/WinScratch.h"

namespace sw::test {
namespace {

using Names = std::vector<std::string>;

TEST(Win32Find, ListsDotsFirstThenNamesWithoutRegardToCase) {
  WinScratch tree;
  for (const char* name : {"b.txt", "A.txt", "c", "_x", "a0"}) tree.File(name);
  tree.Mkdir("B dir");
  Win32FindApi api;
  // The expected order fits a comparison of upper-case forms: '.' sorts before '0', so "A.txt"
  // precedes "a0"; the space puts "B dir" before "b.txt"; and '_' comes after 'Z', so "_x" is
  // last. Lower-case forms would put "_x" ahead of the letters.
  EXPECT_EQ(FindNames(api, tree.Dir() + "*.*"),
            (Names{".", "..", "A.txt", "a0", "B dir", "b.txt", "c", "_x"}));
}

TEST(Win32Find, MatchesByTheProgramsOwnRules) {
  WinScratch tree;
  for (const char* name :
       {"Cookie", "Cookies", "cookie.txt", "MyCookie", "Cookie.a.b", "prefs.js"}) {
    tree.File(name);
  }
  Win32FindApi api;
  struct Case {
    const char* pattern;
    Names names;
  };
  // "Cookie*.*" also takes "Cookie", which has no dot, but not "MyCookie", since a pattern must
  // match from the first character. '?' stands for exactly one character, so "?ookie" leaves out
  // "Cookies" and "MyCookie".
  const Case cases[] = {
      {"Cookie*.*", {"Cookie", "Cookie.a.b", "cookie.txt", "Cookies"}},
      {"*.js", {"prefs.js"}},
      {"?ookie", {"Cookie"}},
      {"PREFS.JS", {"prefs.js"}},  // the stored spelling comes back
      {"nothing*", {}},
      {"missing.js", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindNames(api, tree.Dir() + c.pattern), c.names) << c.pattern;
  }
}

TEST(Win32Find, ForwardSlashesAreSeparatorsToo) {
  WinScratch tree;
  tree.Mkdir("sub");
  tree.File("sub\\prefs.js");
  Win32FindApi api;
  EXPECT_EQ(FindNames(api, tree.Dir() + "sub/prefs.js"), (Names{"prefs.js"}));
}

TEST(Win32Find, DetailsGiveAttributesTimesSizeAndShortName) {
  WinScratch tree;
  tree.File("a rather long file name.text", "12345");
  tree.Mkdir("folder");
  SetFileAttributesW(tree.LongPath("a rather long file name.text").c_str(),
                     FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  Win32FindApi api;
  FindData data;
  const FindHandle handle = api.FirstEntry(tree.Dir() + "a rather*", data);
  ASSERT_NE(handle, kInvalidFindHandle);
  ASSERT_TRUE(api.EntryDetails(handle, data));
  // The directory bit is in the mask to prove it is clear; other bits, such as the archive bit,
  // may vary and are ignored.
  EXPECT_EQ(data.dwFileAttributes & (attr::kReadOnly | attr::kHidden | attr::kDirectory),
            attr::kReadOnly | attr::kHidden);
  EXPECT_EQ(data.nFileSizeLow, 5u);
  // The high half counts steps of 2^32 * 100 ns, about 429 seconds since 1601, so a real write
  // time cannot leave it zero.
  EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
  // A long name has a short one of its own, in the 8.3 form.
  EXPECT_FALSE(data.cAlternateFileName.empty());
  // Eight characters, a dot and three more make 12 at most.
  EXPECT_LE(data.cAlternateFileName.size(), 12u);
  EXPECT_NE(data.cAlternateFileName.find('~'), std::string::npos) << data.cAlternateFileName;
  EXPECT_TRUE(api.CloseSearch(handle));
  // Windows refuses to delete a read-only file, so the attribute is cleared before the scratch
  // tree goes.
  SetFileAttributesW(tree.LongPath("a rather long file name.text").c_str(), FILE_ATTRIBUTE_NORMAL);

  const FindHandle dir = api.FirstEntry(tree.Dir() + "folder", data);
  ASSERT_NE(dir, kInvalidFindHandle);
  // The first entry alone already tells a folder; no EntryDetails call is needed for this bit.
  EXPECT_NE(data.dwFileAttributes & attr::kDirectory, 0u);
  api.CloseSearch(dir);
}

TEST(Win32Find, AnEntryGoneSinceTheListingHasNoDetails) {
  WinScratch tree;
  tree.File("gone.txt", "x");
  Win32FindApi api;
  FindData data;
  const FindHandle handle = api.FirstEntry(tree.Dir() + "*.txt", data);
  ASSERT_NE(handle, kInvalidFindHandle);
  ASSERT_TRUE(DeleteFileW(tree.LongPath("gone.txt").c_str()));
  // A marker value: a failed EntryDetails must leave the caller's data as it was.
  data.nFileSizeLow = 77;
  EXPECT_FALSE(api.EntryDetails(handle, data));
  EXPECT_EQ(data.nFileSizeLow, 77u);
  api.CloseSearch(handle);
}

TEST(Win32Find, MissingFoldersAndClosedHandlesFindNothing) {
  WinScratch tree;
  Win32FindApi api;
  FindData data;
  EXPECT_EQ(api.FirstEntry(tree.Dir() + "no such\\*.*", data), kInvalidFindHandle);
  // This path ends in its separator, so it has no name to look for.
  EXPECT_EQ(api.FirstEntry(tree.Dir(), data), kInvalidFindHandle);
  EXPECT_FALSE(api.NextEntry(12345, data));
  EXPECT_FALSE(api.CloseSearch(12345));
}

// The folders a walk held to open its subfolders from are let go when its scope ends: none stays
// open while the program waits, where Windows would keep it from being removed. A folder open
// elsewhere cannot be opened unshared.
TEST(Win32Find, AScopeLetsGoOfTheFoldersItsWalkHeld) {
  WinScratch tree;
  tree.Mkdir("p");
  tree.Mkdir("p\\sub");
  tree.Mkdir("p\\sub\\deeper");
  const auto heldElsewhere = [&] {
    const HANDLE h = CreateFileW(tree.LongPath("p\\sub").c_str(), GENERIC_READ, 0, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
    CloseHandle(h);
    return false;
  };
  Win32FindApi api(0);
  {
    const ListingScope scope(api);
    ASSERT_FALSE(FindNames(api, tree.Dir() + "p\\*.*").empty());
    ASSERT_FALSE(FindNames(api, tree.Dir() + "p\\sub\\*.*").empty());
    EXPECT_TRUE(heldElsewhere());
  }
  EXPECT_FALSE(heldElsewhere());
}

TEST(Win32Find, TimesConvertAsWindowsConvertsThem) {
  Win32FindApi api;
  // 2000-02-29 12:34:56.789 UTC.
  const std::uint64_t ticks = 125963012967890000ull;
  // The ticks are 100 ns units since 1601. The cast keeps the low 32 bits and the shift gives the
  // high ones. The last seven digits, 7890000, are the 789 milliseconds checked below.
  const FileTime time{static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32)};
  SystemTime parts;
  ASSERT_TRUE(api.ToSystemTime(time, parts));
  EXPECT_EQ(parts.wYear, 2000);
  EXPECT_EQ(parts.wMonth, 2);
  EXPECT_EQ(parts.wDay, 29);
  // Days count from Sunday as 0, so 2 is Tuesday.
  EXPECT_EQ(parts.wDayOfWeek, 2);
  EXPECT_EQ(parts.wHour, 12);
  EXPECT_EQ(parts.wMinute, 34);
  EXPECT_EQ(parts.wSecond, 56);
  EXPECT_EQ(parts.wMilliseconds, 789);
}

}  // namespace
}  // namespace sw::test
