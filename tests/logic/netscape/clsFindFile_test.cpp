#include "netscape/clsFindFile.h"

#include <gtest/gtest.h>

#include <map>

#include "logic/netscape/FakeFindApi.h"
#include "netscape/DateFormat.h"
#include "platform/RunTimeError.h"
#include "support/RealPlatform.h"
#include "support/Scripted.h"
#include "support/TempTree.h"

namespace sw::test {
namespace {

class FindFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    api.listings["d/*.*"] = {Entry("a"), Entry("b", attr::kDirectory), Entry("c")};
    api.listings["e/*.*"] = {Entry("x")};
  }

  FakeFindApi api;
  std::vector<Event> log;
  ScriptedUi ui{&log};
  clsFindFile finder{api, ui};
};

// The three ways a search that finds nothing ends, chosen by blnShowError, then by suppression.
struct NotFoundCase {
  const char* name;
  bool showError;
  bool suppress;
  bool warns;
  bool raises;
};

class FindNotFoundTest : public FindFileTest, public ::testing::WithParamInterface<NotFoundCase> {};

TEST_P(FindNotFoundTest, EndsAsChosen) {
  const NotFoundCase& c = GetParam();
  finder.mblnSuppressAllErrors = c.suppress;
  if (c.raises) {
    try {
      finder.Find("nowhere/*.*", c.showError);
      FAIL() << "no error raised";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.Number(), -2147214504);
      EXPECT_EQ(e.Source(), "clsFindFile_Find");
      EXPECT_EQ(e.Description(), "nowhere/*.* could not be found!");
    }
  } else {
    EXPECT_EQ(finder.Find("nowhere/*.*", c.showError), "");
  }
  const std::vector<Event> warning = {Message("nowhere/*.* could not be found!", mb::kWarning)};
  EXPECT_EQ(log, c.warns ? warning : std::vector<Event>{});
  EXPECT_EQ(finder.FileAttributes(), 0);
  EXPECT_EQ(finder.FindNext(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FindNotFoundTest,
    ::testing::Values(NotFoundCase{"ShowErrorWarns", true, false, true, false},
                      NotFoundCase{"ShowErrorWarnsEvenSuppressed", true, true, true, false},
                      NotFoundCase{"SuppressedIsSilent", false, true, false, false},
                      NotFoundCase{"OtherwiseRaises", false, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FindFileTest, ListsEveryEntryWithItsAttributesThenCloses) {
  EXPECT_EQ(finder.Find("d/*.*", false), "a");
  EXPECT_EQ(finder.FileAttributes(), static_cast<std::int32_t>(attr::kNormal));
  EXPECT_EQ(finder.FindNext(), "b");
  EXPECT_EQ(finder.FileAttributes(), static_cast<std::int32_t>(attr::kDirectory));
  EXPECT_EQ(finder.FindNext(), "c");
  EXPECT_EQ(finder.FindNext(), "");
  EXPECT_EQ(api.closed, std::vector<FindHandle>{1000});
  EXPECT_TRUE(api.open.empty());
}

TEST_F(FindFileTest, AnswerNoKeepsTheOpenListingWhereItWas) {
  ASSERT_EQ(finder.Find("d/*.*", true), "a");
  ASSERT_EQ(finder.FindNext(), "b");
  ui.answers = {mb::kNo};
  EXPECT_EQ(finder.Find("e/*.*", true), "");
  EXPECT_EQ(log, std::vector<Event>{Message("Cancel the current search?", mb::kQuestion)});
  EXPECT_EQ(api.searched, std::vector<std::string>{"d/*.*"});
  EXPECT_EQ(finder.GetShortName(), "b");  // the record still holds the entry returned last
  EXPECT_EQ(finder.FindNext(), "c");
}

TEST_F(FindFileTest, AnswerYesClosesTheOpenListingAndStartsTheNew) {
  ASSERT_EQ(finder.Find("d/*.*", true), "a");
  ui.answers = {mb::kYes};
  EXPECT_EQ(finder.Find("e/*.*", true), "x");
  EXPECT_EQ(log, std::vector<Event>{Message("Cancel the current search?", mb::kQuestion)});
  EXPECT_EQ(api.closed, std::vector<FindHandle>{1000});
}

TEST_F(FindFileTest, FindWithoutShowErrorClosesTheOpenListingWithoutAsking) {
  ASSERT_EQ(finder.Find("d/*.*", false), "a");
  EXPECT_EQ(finder.Find("e/*.*", false), "x");
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(api.closed, std::vector<FindHandle>{1000});
  EXPECT_EQ(api.open, std::set<FindHandle>{1001});
}

TEST_F(FindFileTest, FailedFindAfterAnOpenListingLeavesNoneOpen) {
  finder.mblnSuppressAllErrors = true;
  ASSERT_EQ(finder.Find("d/*.*", false), "a");
  EXPECT_EQ(finder.Find("nowhere", false), "");
  EXPECT_TRUE(api.open.empty());
  EXPECT_EQ(finder.FileAttributes(), 0);
  EXPECT_EQ(finder.FindNext(), "");
}

TEST_F(FindFileTest, ClosedStateValuesAfterTheListingEnds) {
  api.listings["f"] = {Entry("f", attr::kCompressed, "F~1")};
  api.listings["f"][0].ftCreationTime = UtcFileTime(1998, 7, 3, 12, 0, 0);
  ASSERT_EQ(finder.Find("f", false), "f");
  ASSERT_TRUE(finder.IsCompressed());
  ASSERT_EQ(finder.FindNext(), "");
  double date = 1.5, time = 0.25;
  EXPECT_EQ(finder.FindNext(), "");
  EXPECT_EQ(finder.GetShortName(), "");
  EXPECT_EQ(finder.GetCreationDate(date, time), "");
  EXPECT_EQ(finder.GetLastAccessDate(date, time), "");
  EXPECT_EQ(finder.GetLastWriteDate(date, time), "");
  EXPECT_EQ(date, 1.5);
  EXPECT_EQ(time, 0.25);
  EXPECT_EQ(finder.FileAttributes(), 0);
  EXPECT_FALSE(finder.IsCompressed());
  EXPECT_EQ(api.closed.size(), 1u);
}

TEST_F(FindFileTest, PassesTheDotEntriesOn) {
  api.listings["g/*.*"] = {Entry(".", attr::kDirectory), Entry("..", attr::kDirectory), Entry("x")};
  EXPECT_EQ(finder.Find("g/*.*", false), ".");
  EXPECT_EQ(finder.FindNext(), "..");
  EXPECT_EQ(finder.FindNext(), "x");
}

TEST_F(FindFileTest, NamesEndAtTheirFirstNulAndShortNameFallsBackToTheLongName) {
  api.listings["h/*.*"] = {Entry(std::string("Program Files\0old", 17), attr::kDirectory,
                                 std::string("PROGRA~1\0zz", 11)),
                           Entry("short.txt", attr::kNormal, std::string("\0stale", 6))};
  EXPECT_EQ(finder.Find("h/*.*", false), "Program Files");
  EXPECT_EQ(finder.GetShortName(), "PROGRA~1");
  EXPECT_EQ(finder.FindNext(), "short.txt");
  EXPECT_EQ(finder.GetShortName(), "short.txt");
}

TEST_F(FindFileTest, IsCompressedReadsTheCompressedBitOnly) {
  api.listings["k/*.*"] = {Entry("packed", attr::kCompressed | attr::kArchive),
                           Entry("plain", attr::kArchive | attr::kHidden)};
  ASSERT_EQ(finder.Find("k/*.*", false), "packed");
  EXPECT_TRUE(finder.IsCompressed());
  EXPECT_EQ(finder.FileAttributes(), static_cast<std::int32_t>(attr::kCompressed | attr::kArchive));
  ASSERT_EQ(finder.FindNext(), "plain");
  EXPECT_FALSE(finder.IsCompressed());
}

// The normal attribute is what this system's finder reports for a file with no other attribute,
// and only for such a file.
TEST(FindFileOnDisk, NormalAttributeIsWhatAPlainFileReports) {
  TempTree tree;
  tree.File("plain.txt");
  tree.File(".hidden");
  RealFindApi api;
  ScriptedUi ui(nullptr);
  clsFindFile finder(api, ui);
  ASSERT_EQ(finder.Find(tree.Dir() + "*.*", false), ".");
  std::map<std::string, bool> normal;
  for (std::string name = finder.FindNext(); !name.empty(); name = finder.FindNext()) {
    normal[name] = finder.FileAttributes() == finder.NormalAttribute();
  }
  EXPECT_EQ(normal,
            (std::map<std::string, bool>{{"..", false}, {".hidden", false}, {"plain.txt", true}}));
}

// Each date member formats its own time stamp in local time; milliseconds are dropped.
TEST_F(FindFileTest, DateMembersGiveLocalTimeInTheDefaultPattern) {
  api.localOffsetSeconds = 2 * 3600;
  FindData e = Entry("p");
  e.ftCreationTime = UtcFileTime(1998, 7, 3, 12, 5, 9, 123);
  e.ftLastAccessTime = UtcFileTime(1998, 7, 3, 22, 0, 0);  // next local day, midnight
  e.ftLastWriteTime = UtcFileTime(2000, 2, 29, 9, 30, 59, 999);
  api.listings["p"] = {e};
  ASSERT_EQ(finder.Find("p", false), "p");

  double date = 0, time = 0;
  EXPECT_EQ(finder.GetCreationDate(date, time), "7/3/98 2:05:09 PM");
  EXPECT_EQ(date, 35979.0);
  EXPECT_DOUBLE_EQ(time, (14 * 3600 + 5 * 60 + 9) / 86400.0);
  EXPECT_EQ(finder.GetLastAccessDate(date, time), "7/4/98 12:00:00 AM");
  EXPECT_EQ(date, 35980.0);
  EXPECT_EQ(time, 0.0);
  EXPECT_EQ(finder.GetLastWriteDate(date, time), "2/29/00 11:30:59 AM");
  EXPECT_EQ(date, 36585.0);

  finder.DateFormat("yyyy-mm-dd hh:nn");
  EXPECT_EQ(finder.GetCreationDate(date, time), "1998-07-03 14:05");
}

TEST_F(FindFileTest, UnsetTimeStampGivesTheUnknownTextAndLeavesTheDatesAlone) {
  FindData e = Entry("u");
  e.ftCreationTime = FileTime{0xFFFFFFFFu, 0};  // the low half is not looked at
  api.listings["u"] = {e};
  ASSERT_EQ(finder.Find("u", false), "u");
  double date = 12.0, time = 0.5;
  EXPECT_EQ(finder.GetCreationDate(date, time), "Unknown");
  EXPECT_EQ(finder.GetLastWriteDate(date, time), "Unknown");
  EXPECT_EQ(date, 12.0);
  EXPECT_EQ(time, 0.5);
  finder.UnknownDateText("n/a");
  EXPECT_EQ(finder.GetLastAccessDate(date, time), "n/a");
}

// A platform that gives names and kinds in its listing and the rest on demand: the directory bit
// costs no look at the entry, every other member looks once per entry.
TEST_F(FindFileTest, DetailsAreReadOnceAnEntryAndOnlyWhenAskedFor) {
  api.basicRecords = true;
  FindData stamped = Entry("stamped", attr::kReadOnly | attr::kArchive);
  stamped.ftLastWriteTime = UtcFileTime(1998, 7, 3, 12, 5, 9);
  api.listings["m/*.*"] = {Entry("sub", attr::kDirectory | attr::kHidden), stamped,
                           Entry("link", attr::kReparsePoint | attr::kArchive)};
  ASSERT_EQ(finder.Find("m/*.*", false), "sub");
  EXPECT_TRUE(finder.IsDirectory());
  ASSERT_EQ(finder.FindNext(), "stamped");
  EXPECT_FALSE(finder.IsDirectory());
  EXPECT_TRUE(api.detailed.empty());

  double date = 0, time = 0;
  EXPECT_EQ(finder.FileAttributes(), static_cast<std::int32_t>(attr::kReadOnly | attr::kArchive));
  EXPECT_EQ(finder.GetLastWriteDate(date, time), "7/3/98 12:05:09 PM");
  EXPECT_FALSE(finder.IsCompressed());
  EXPECT_EQ(api.detailed, std::vector<std::string>{"stamped"});

  ASSERT_EQ(finder.FindNext(), "link");
  EXPECT_FALSE(finder.IsDirectory());
  EXPECT_EQ(finder.FileAttributes(),
            static_cast<std::int32_t>(attr::kReparsePoint | attr::kArchive));
  EXPECT_EQ(api.detailed, (std::vector<std::string>{"stamped", "link"}));
}

TEST_F(FindFileTest, AnEntryGoneSinceTheListingKeepsWhatTheListingTold) {
  api.basicRecords = true;
  FindData old = Entry("old", attr::kDirectory | attr::kReadOnly);
  old.ftCreationTime = UtcFileTime(1998, 7, 3, 12, 0, 0);
  api.listings["n/*.*"] = {old};
  api.gone = {"old"};
  ASSERT_EQ(finder.Find("n/*.*", false), "old");
  double date = 1.5, time = 0.25;
  EXPECT_EQ(finder.FileAttributes(), static_cast<std::int32_t>(attr::kDirectory));
  EXPECT_EQ(finder.GetCreationDate(date, time), "Unknown");
  EXPECT_EQ(date, 1.5);
  EXPECT_EQ(api.detailed, std::vector<std::string>{"old"});  // asked once, not again and again
}

TEST_F(FindFileTest, DestructionClosesAnOpenSearchOnce) {
  FindHandle abandoned = 0;
  {
    clsFindFile other(api, ui);
    ASSERT_EQ(other.Find("d/*.*", false), "a");
    abandoned = *api.open.begin();
  }
  EXPECT_EQ(api.closed, std::vector<FindHandle>{abandoned});
  {
    clsFindFile finished(api, ui);
    ASSERT_EQ(finished.Find("e/*.*", false), "x");
    ASSERT_EQ(finished.FindNext(), "");
  }
  EXPECT_EQ(api.closed.size(), 2u);  // closed at the end of the listing, not again
  EXPECT_TRUE(api.open.empty());
}

}  // namespace
}  // namespace sw::test
