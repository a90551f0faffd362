#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/PlatformTestUtil.h"
#include "support/RealPlatform.h"
#include "support/TempTree.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;

std::uint64_t Ticks(const FileTime& t) {
  return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}
FileTime FromTicks(std::uint64_t v) {
  return FileTime{static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v >> 32)};
}
// 1998-07-03 14:05:09.250 UTC as a file time (seconds since 1970 plus the 1601 offset).
constexpr std::uint64_t kKnownInstant = (899474709ULL + 11644473600ULL) * 10000000ULL + 2500000ULL;

class FindApi : public ::testing::Test {
 protected:
  TempTree tree_;
  RealFindApi api_;

  // The record that a lookup of the entry delivers, with its details.
  FindData Record(const std::string& relative) {
    FindData data;
    const FindHandle handle = api_.FirstEntry(tree_.Dir() + relative, data);
    EXPECT_NE(handle, kInvalidFindHandle) << relative;
    EXPECT_TRUE(api_.EntryDetails(handle, data)) << relative;
    api_.CloseSearch(handle);
    return data;
  }
};

TEST_F(FindApi, DotEntriesComeFirstThenNamesWithoutRegardToCase) {
  for (const char* name : {"b", "B", "a", "_x", "C", "!bang", "a0"})
    tree_.File(std::string("d/") + name);
  EXPECT_EQ(FindNames(api_, tree_.Dir() + "d/*.*"),
            (std::vector<std::string>{".", "..", "!bang", "a", "a0", "B", "b", "C", "_x"}));
}

TEST_F(FindApi, AttributesOfFilesDirectoriesAndLinks) {
  tree_.File("d/plain.txt", "12345");
  tree_.File("d/locked.txt");
  chmod(tree_.Path("d/locked.txt").c_str(), 0444);
  tree_.File("d/.hidden");
  tree_.Mkdir("d/sub");
  tree_.Mkdir("d/.cache");
  fs::create_directory_symlink(tree_.Path("d/sub"), tree_.Path("d/dirlink"));
  struct Case {
    const char* name;
    std::uint32_t attributes;
  };
  for (const Case& c :
       {Case{"plain.txt", attr::kNormal}, Case{"locked.txt", attr::kReadOnly | attr::kArchive},
        Case{".hidden", attr::kHidden | attr::kArchive}, Case{"sub", attr::kDirectory},
        Case{".cache", attr::kDirectory | attr::kHidden},
        Case{"dirlink", attr::kReparsePoint | attr::kArchive}, Case{".", attr::kDirectory}}) {
    EXPECT_EQ(Record(std::string("d/") + c.name).dwFileAttributes, c.attributes) << c.name;
  }
  const FindData plain = Record("d/plain.txt");
  EXPECT_EQ(plain.nFileSizeLow, 5u);
  EXPECT_EQ(plain.nFileSizeHigh, 0u);
  EXPECT_EQ(plain.cAlternateFileName, "");
  EXPECT_EQ(Record("d/sub").nFileSizeLow, 0u);
}

// A listing tells names and kinds; the rest of the record comes from a look at the entry, asked
// for when needed, and fails for an entry gone since the listing.
TEST_F(FindApi, ListingsGiveKindsAndDetailsTheRest) {
  tree_.File("d/file.txt", "123");
  tree_.Mkdir("d/sub");
  FindData data;
  const FindHandle handle = api_.FirstEntry(tree_.Dir() + "d/*.*", data);
  ASSERT_NE(handle, kInvalidFindHandle);
  ASSERT_EQ(data.cFileName, ".");
  EXPECT_EQ(data.dwFileAttributes, attr::kDirectory);
  ASSERT_TRUE(api_.EntryDetails(handle, data));
  EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
  ASSERT_TRUE(api_.NextEntry(handle, data));
  ASSERT_TRUE(api_.NextEntry(handle, data));
  ASSERT_EQ(data.cFileName, "file.txt");
  EXPECT_EQ(data.dwFileAttributes, 0u);
  EXPECT_EQ(data.nFileSizeLow, 0u);
  EXPECT_EQ(data.ftLastWriteTime.dwHighDateTime, 0u);
  ASSERT_TRUE(api_.EntryDetails(handle, data));
  EXPECT_EQ(data.dwFileAttributes, attr::kNormal);
  EXPECT_EQ(data.nFileSizeLow, 3u);
  EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
  ASSERT_TRUE(api_.NextEntry(handle, data));
  ASSERT_EQ(data.cFileName, "sub");
  EXPECT_EQ(data.dwFileAttributes, attr::kDirectory);
  fs::remove(tree_.Path("d/sub"));
  EXPECT_FALSE(api_.EntryDetails(handle, data));
  EXPECT_EQ(data.cFileName, "sub");
  api_.CloseSearch(handle);
  EXPECT_FALSE(api_.EntryDetails(handle, data));
}

TEST_F(FindApi, TimesAreFileTimesOfTheEntry) {
  tree_.File("d/stamped.txt");
  const struct timespec times[2] = {{899474709, 250000000}, {899474709, 250000000}};
  ASSERT_EQ(utimensat(AT_FDCWD, tree_.Path("d/stamped.txt").c_str(), times, 0), 0);
  const FindData data = Record("d/stamped.txt");
  EXPECT_EQ(Ticks(data.ftLastWriteTime), kKnownInstant);
  EXPECT_EQ(Ticks(data.ftLastAccessTime), kKnownInstant);
  EXPECT_NE(data.ftCreationTime.dwHighDateTime, 0u);  // birth or change time: set, and recent
  EXPECT_GT(Ticks(data.ftCreationTime), kKnownInstant);
}

TEST_F(FindApi, HandlesAreIndependentNeverZeroAndReleasedOnce) {
  tree_.File("d/one", "1234");
  tree_.File("e/two", "12");
  FindData first, second;
  const FindHandle a = api_.FirstEntry(tree_.Dir() + "d/*.*", first);
  const FindHandle b = api_.FirstEntry(tree_.Dir() + "e/t*", second);
  ASSERT_NE(a, kInvalidFindHandle);
  ASSERT_NE(b, kInvalidFindHandle);
  EXPECT_NE(a, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(second.cFileName, "two");
  EXPECT_FALSE(api_.NextEntry(b, second));
  EXPECT_EQ(first.cFileName, ".");
  ASSERT_TRUE(api_.NextEntry(a, first));
  EXPECT_EQ(first.cFileName, "..");
  ASSERT_TRUE(api_.NextEntry(a, first));
  EXPECT_EQ(first.cFileName, "one");
  // Its details are of its own directory, whatever was searched since.
  ASSERT_TRUE(api_.EntryDetails(a, first));
  EXPECT_EQ(first.nFileSizeLow, 4u);
  EXPECT_FALSE(api_.NextEntry(a, first));
  EXPECT_TRUE(api_.CloseSearch(a));
  EXPECT_FALSE(api_.CloseSearch(a));
  EXPECT_FALSE(api_.NextEntry(a, first));
  EXPECT_TRUE(api_.CloseSearch(b));
}

TEST_F(FindApi, ListingIsTakenWholeWhenTheSearchStarts) {
  tree_.File("d/early");
  FindData data;
  const FindHandle handle = api_.FirstEntry(tree_.Dir() + "d/*", data);
  ASSERT_NE(handle, kInvalidFindHandle);
  tree_.File("d/late");
  std::vector<std::string> rest;
  while (api_.NextEntry(handle, data)) rest.push_back(data.cFileName);
  EXPECT_EQ(rest, (std::vector<std::string>{"..", "early"}));
  api_.CloseSearch(handle);
}

// Outside a listing scope nothing is kept.
TEST_F(FindApi, LookupsAfterAListingSeeTheDirectoryAsItIsNow) {
  tree_.File("p/PREFS.JS", "12345");
  tree_.Mkdir("p/sub");
  ASSERT_EQ(FindNames(api_, tree_.Dir() + "p/*.*"),
            (std::vector<std::string>{".", "..", "PREFS.JS", "sub"}));

  const FindData found = Record("p/prefs.js");
  EXPECT_EQ(found.cFileName, "PREFS.JS");
  EXPECT_EQ(found.dwFileAttributes, attr::kNormal);
  EXPECT_EQ(found.nFileSizeLow, 5u);
  EXPECT_EQ(Record("p/SUB").dwFileAttributes, attr::kDirectory);
  EXPECT_TRUE(FindNames(api_, tree_.Dir() + "p/cookies.txt").empty());

  tree_.File("p/cookies.txt");
  EXPECT_EQ(FindNames(api_, tree_.Dir() + "p/Cookies.TXT"),
            (std::vector<std::string>{"cookies.txt"}));
  fs::remove(tree_.Path("p/PREFS.JS"));
  EXPECT_TRUE(FindNames(api_, tree_.Dir() + "p/prefs.js").empty());
}

TEST_F(FindApi, InvalidPathsGiveTheInvalidHandle) {
  tree_.File("d/file");
  fs::create_directory_symlink("d", tree_.Path("link"));
  FindData data;
  for (const std::string& path :
       {tree_.Dir() + "missing/*.*", tree_.Dir() + "d/file/*.*", tree_.Dir() + "d/",
        tree_.Dir() + "link/*.*", tree_.Dir() + "d/" + std::string(300, 'n'),
        tree_.Dir() + "d/" + std::string(300, 'n') + "/*.*",
        tree_.Dir() + std::string("d/\0x", 4)}) {
    EXPECT_EQ(api_.FirstEntry(path, data), kInvalidFindHandle) << path;
  }
}

// Every byte of a name is taken as it is: a name that is not UTF-8 is found like any other, by a
// pattern and by itself, and no call raises.
TEST_F(FindApi, NamesThatAreNotUtf8AreFoundAndRaiseNothing) {
  const std::string latin1 = "caf\xE9.js";
  tree_.File("d/" + latin1);
  for (const std::string& search : {std::string("*.js"), latin1}) {
    std::vector<std::string> names;
    EXPECT_NO_THROW(names = FindNames(api_, tree_.Dir() + "d/" + search)) << search;
    EXPECT_EQ(names, std::vector<std::string>{latin1}) << search;
  }
}

TEST_F(FindApi, SystemTimeSplitsTheCalendar) {
  SystemTime parts;
  ASSERT_TRUE(api_.ToSystemTime(FromTicks(kKnownInstant), parts));
  EXPECT_EQ(parts.wYear, 1998);
  EXPECT_EQ(parts.wMonth, 7);
  EXPECT_EQ(parts.wDay, 3);
  EXPECT_EQ(parts.wDayOfWeek, 5);  // a Friday
  EXPECT_EQ(parts.wHour, 14);
  EXPECT_EQ(parts.wMinute, 5);
  EXPECT_EQ(parts.wSecond, 9);
  EXPECT_EQ(parts.wMilliseconds, 250);

  ASSERT_TRUE(api_.ToSystemTime(FromTicks(0), parts));
  EXPECT_EQ((std::vector<int>{parts.wYear, parts.wMonth, parts.wDay, parts.wDayOfWeek}),
            (std::vector<int>{1601, 1, 1, 1}));
  // 2000-02-29, a leap day of a century year divisible by 400, was a Tuesday.
  const std::uint64_t leapDay = (951782400ULL + 11644473600ULL) * 10000000ULL;
  ASSERT_TRUE(api_.ToSystemTime(FromTicks(leapDay), parts));
  EXPECT_EQ((std::vector<int>{parts.wYear, parts.wMonth, parts.wDay, parts.wDayOfWeek}),
            (std::vector<int>{2000, 2, 29, 2}));
}

// Sets TZ for one test and puts the previous zone back afterwards.
class ZoneGuard {
 public:
  explicit ZoneGuard(const char* zone) {
    if (const char* old = getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneGuard() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

TEST_F(FindApi, LocalTimeFollowsTheZoneAtThatInstant) {
  ZoneGuard zone("EST5EDT,M3.2.0,M11.1.0");
  constexpr std::uint64_t kHour = 36000000000ULL;
  FileTime local;
  ASSERT_TRUE(api_.ToLocalFileTime(FromTicks(kKnownInstant), local));
  EXPECT_EQ(Ticks(local), kKnownInstant - 4 * kHour);  // daylight saving time in July
  const std::uint64_t january = kKnownInstant - 180ULL * 24 * kHour;
  ASSERT_TRUE(api_.ToLocalFileTime(FromTicks(january), local));
  EXPECT_EQ(Ticks(local), january - 5 * kHour);

  ZoneGuard india("IST-5:30");
  ASSERT_TRUE(api_.ToLocalFileTime(FromTicks(kKnownInstant), local));
  SystemTime parts;
  ASSERT_TRUE(api_.ToSystemTime(local, parts));
  EXPECT_EQ(parts.wHour, 19);
  EXPECT_EQ(parts.wMinute, 35);
}

}  // namespace
}  // namespace sw::test
