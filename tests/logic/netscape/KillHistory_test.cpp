#include <gtest/gtest.h>

#include "platform/RunTimeError.h"
#include "support/Rig.h"
#include "support/TempTree.h"

namespace sw::test {
namespace {

using namespace std::string_literals;

const std::string kHistory = "user_pref(\"browser.url_history.URL_";
// Bytes above 127 and a NUL in lines that are not history.
const std::string kOtherBytes =
    "user_pref(\"name\", \"caf\xc3\xa9 \xff\xfe\x80\");\r\nnul\0in line\r\n"s;

std::string Summary(int profiles) {
  return "Successful!   " + std::to_string(profiles) +
         " profile(s) protected with Scrubwarden.  The URL history was killed.  ";
}

class KillHistoryTest : public ::testing::Test {
 protected:
  // Clicks "Kill Netscape History" and picks the tree's root in the prompt.
  void Run() {
    rig.ChooseRoot(tree.Dir());
    rig.main.cmdKillNS_Click();
  }

  TempTree tree;
  Rig rig;
};

struct RewriteCase {
  const char* name;
  std::string before;
  std::string after;
};

class RewriteTest : public KillHistoryTest, public ::testing::WithParamInterface<RewriteCase> {};

// The profile's file is rewritten, the old bytes are kept in PREFS.BAK, no work file is left.
TEST_P(RewriteTest, RewritesOneProfile) {
  const RewriteCase& c = GetParam();
  tree.File("Users/default/prefs.js", c.before);
  Run();
  EXPECT_EQ(tree.Read("Users/default/prefs.js"), c.after);
  EXPECT_EQ(tree.Read("Users/default/PREFS.BAK"), c.before);
  EXPECT_FALSE(tree.Exists("Users/default/PREFS.NEW"));
  EXPECT_EQ(MessagesAndPrompts(rig.log),
            (std::vector<Event>{kNetscapePrompt, Message(Summary(1), mb::kOkOnly, "Successful!")}));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RewriteTest,
    ::testing::Values(
        RewriteCase{"RenumbersFromOneInFileOrder",
                    "// Preferences\r\n" + kHistory + "3\", \"http://a.example/\");\r\n" +
                        "user_pref(\"browser.cache.disk.capacity\", 7680);\r\n" + kHistory +
                        "7\", \"http://b.example/x?y=1\");\r\n" + kHistory +
                        "12\", \"file:///c:/secret.html\");\r\n",
                    "// Preferences\r\n" + kHistory + "1\", \"\");\r\n" +
                        "user_pref(\"browser.cache.disk.capacity\", 7680);\r\n" + kHistory +
                        "2\", \"\");\r\n" + kHistory + "3\", \"\");\r\n"},
        RewriteCase{"CopiesLeadingBlanksAndOtherCase",
                    "  " + kHistory + "1\", \"http://a/\");\r\n" +
                        "user_pref(\"Browser.url_history.URL_1\", \"http://b/\");\r\n" +
                        "USER_PREF(\"BROWSER.URL_HISTORY.URL_1\", \"http://c/\");\r\n",
                    "  " + kHistory + "1\", \"http://a/\");\r\n" +
                        "user_pref(\"Browser.url_history.URL_1\", \"http://b/\");\r\n" +
                        "USER_PREF(\"BROWSER.URL_HISTORY.URL_1\", \"http://c/\");\r\n"},
        RewriteCase{
            "ReplacesWhateverFollowsThePrefix",
            kHistory + "\r\n" + kHistory + "x garbage\r\n" + kHistory.substr(0, 34) + "\r\n",
            kHistory + "1\", \"\");\r\n" + kHistory + "2\", \"\");\r\n" + kHistory.substr(0, 34) +
                "\r\n"},
        RewriteCase{"EndsEveryLineWithCrLf",
                    "a\nb\rc\r\n\r\n" + kHistory + "5\", \"http://last/\");",
                    "a\r\nb\r\nc\r\n\r\n" + kHistory + "1\", \"\");\r\n"},
        RewriteCase{"LastLineWithoutTerminatorGainsOne", "user_pref(\"a\", 1);",
                    "user_pref(\"a\", 1);\r\n"},
        RewriteCase{"EmptyFileStaysEmpty", "", ""},
        RewriteCase{"OtherBytesPassUnchanged", kOtherBytes + kHistory + "9\", \"\xe4\");\r\n",
                    kOtherBytes + kHistory + "1\", \"\");\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every profile is numbered from 1; the count is of the files found, history or not.
TEST_F(KillHistoryTest, NumbersEachProfileOnItsOwnAndCountsEveryFile) {
  const std::string two =
      kHistory + "4\", \"http://a/\");\r\n" + kHistory + "9\", \"http://b/\");\r\n";
  const std::string blanked = kHistory + "1\", \"\");\r\n" + kHistory + "2\", \"\");\r\n";
  tree.File("a/prefs.js", two);
  tree.File("b/prefs.js", two);
  tree.File("c/prefs.js", "user_pref(\"a\", 1);\r\n");
  Run();
  EXPECT_EQ(tree.Read("a/prefs.js"), blanked);
  EXPECT_EQ(tree.Read("b/prefs.js"), blanked);
  EXPECT_EQ(MessagesAndPrompts(rig.log),
            (std::vector<Event>{kNetscapePrompt, Message(Summary(3), mb::kOkOnly, "Successful!")}));
}

// A second run writes the blanked lines again and keeps the blanked file as the backup; stale work
// files are replaced.
TEST_F(KillHistoryTest, SecondRunKeepsTheBlankedFile) {
  const std::string old = kHistory + "2\", \"http://a/\");\r\n";
  const std::string blanked = kHistory + "1\", \"\");\r\n";
  tree.File("p/prefs.js", old);
  Run();
  ASSERT_EQ(tree.Read("p/PREFS.BAK"), old);
  tree.File("p/PREFS.NEW", std::string(1000, 'x'));
  Run();
  EXPECT_EQ(tree.Read("p/prefs.js"), blanked);
  EXPECT_EQ(tree.Read("p/PREFS.BAK"), blanked);
  EXPECT_FALSE(tree.Exists("p/PREFS.NEW"));
}

TEST_F(KillHistoryTest, CancelledPromptTouchesNothing) {
  tree.File("p/prefs.js", kHistory + "1\", \"http://a/\");\r\n");
  rig.CancelPrompt();
  rig.main.cmdKillNS_Click();
  EXPECT_TRUE(rig.main.Cancelled());
  EXPECT_EQ(rig.log, std::vector<Event>{kNetscapePrompt});
  EXPECT_EQ(tree.Read("p/prefs.js"), kHistory + "1\", \"http://a/\");\r\n");
  EXPECT_FALSE(tree.Exists("p/PREFS.BAK"));
}

TEST_F(KillHistoryTest, NoProfileFound) {
  tree.File("prefs.js");  // the root itself is not searched
  Run();
  EXPECT_EQ(
      MessagesAndPrompts(rig.log),
      (std::vector<Event>{kNetscapePrompt,
                          Message("No Netscape profile preference files found!", mb::kOkOnly)}));
  EXPECT_FALSE(tree.Exists("PREFS.BAK"));
}

// A step that fails leaves the profile's old content in prefs.js; earlier profiles are finished,
// later ones untouched; once the obstacle is gone the next run succeeds.
class RewriteFailureTest : public KillHistoryTest,
                           public ::testing::WithParamInterface<const char*> {};

TEST_P(RewriteFailureTest, LosesNothing) {
  const std::string old = kHistory + "3\", \"http://a/\");\r\n";
  const std::string blanked = kHistory + "1\", \"\");\r\n";
  for (const char* p : {"a/prefs.js", "b/prefs.js", "c/prefs.js"}) tree.File(p, old);
  const std::string obstacle = std::string("b/") + GetParam();
  tree.File(obstacle + "/in the way");  // a directory where the work file belongs
  EXPECT_THROW(Run(), RunTimeError);
  EXPECT_EQ(tree.Read("a/prefs.js"), blanked);
  EXPECT_EQ(tree.Read("b/prefs.js"), old);
  EXPECT_EQ(tree.Read("c/prefs.js"), old);
  EXPECT_FALSE(tree.Exists("c/PREFS.NEW"));

  std::filesystem::remove_all(tree.Path(obstacle));
  rig.log.clear();
  Run();
  for (const char* p : {"a/prefs.js", "b/prefs.js", "c/prefs.js"}) EXPECT_EQ(tree.Read(p), blanked);
  EXPECT_EQ(tree.Read("b/PREFS.BAK"), old);
  EXPECT_EQ(MessagesAndPrompts(rig.log),
            (std::vector<Event>{kNetscapePrompt, Message(Summary(3), mb::kOkOnly, "Successful!")}));
}

INSTANTIATE_TEST_SUITE_P(WorkFiles, RewriteFailureTest, ::testing::Values("PREFS.NEW", "PREFS.BAK"),
                         [](const auto& info) { return std::string(info.param).substr(6); });

}  // namespace
}  // namespace sw::test
