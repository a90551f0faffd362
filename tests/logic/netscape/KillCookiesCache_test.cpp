#include <gtest/gtest.h>

#include "platform/RunTimeError.h"
#include "support/Rig.h"
#include "support/TempTree.h"

namespace sw::test {
namespace {

using Events = std::vector<Event>;

const std::string kHistoryLine = "user_pref(\"browser.url_history.URL_4\", \"http://a/\");\r\n";
const std::string kBlankedLine = "user_pref(\"browser.url_history.URL_1\", \"\");\r\n";
const Event kNoPrefs = Message("No Netscape profile preference files found!", mb::kOkOnly);
const Event kNoCookies = Message("No cookies found!", mb::kOkOnly);
const Event kNoCache = Message("Could not find Cache directory!", mb::kError, "Error!");
const Event kCacheEmpty = Message("Cache already empty!", mb::kError, "Error!");
const Event kAllDone =
    Message("Successful!  Scrubwarden has removed your Netscape cache, cookies, and history!",
            mb::kOkOnly, "Successful!");

Event Summary(int profiles, const std::string& what) {
  return Message("Successful!   " + std::to_string(profiles) +
                     " profile(s) protected with Scrubwarden.  " + what,
                 mb::kOkOnly, "Successful!");
}

class NetscapeCleanTest : public ::testing::Test {
 protected:
  // Clicks a button with the tree's root picked at the prompt; returns what the user saw.
  Events Click(void (Main::*handler)()) {
    rig.ChooseRoot(tree.Dir());
    (rig.main.*handler)();
    EXPECT_FALSE(rig.main.NSAll());
    return MessagesAndPrompts(rig.log);
  }
  // A profile directory with a preference file and a cache holding the given files.
  void Profile(const std::string& dir, std::initializer_list<const char*> cacheFiles) {
    tree.File(dir + "/prefs.js", kHistoryLine);
    tree.Mkdir(dir + "/Cache");
    for (const char* f : cacheFiles) tree.File(dir + "/Cache/" + f, "cached");
  }

  TempTree tree;
  Rig rig;
};

TEST_F(NetscapeCleanTest, CookiesDeletedInTheProfilesThatHaveThem) {
  for (const char* p : {"a", "b", "c"}) tree.File(std::string(p) + "/prefs.js", kHistoryLine);
  tree.File("a/cookies.txt", "x");
  tree.File("c/cookies.txt", "x");
  EXPECT_EQ(Click(&Main::cmdKillNScookies_Click),
            (Events{kNetscapePrompt, Summary(2, "The cookies were killed.  ")}));
  EXPECT_FALSE(tree.Exists("a/cookies.txt"));
  EXPECT_FALSE(tree.Exists("c/cookies.txt"));
  EXPECT_TRUE(tree.Exists("b/prefs.js"));
}

TEST_F(NetscapeCleanTest, NoCookiesFound) {
  tree.File("a/prefs.js", kHistoryLine);
  EXPECT_EQ(Click(&Main::cmdKillNScookies_Click), (Events{kNetscapePrompt, kNoCookies}));
}

TEST_F(NetscapeCleanTest, CacheFilesDeletedAndSubdirectoriesKept) {
  Profile("a", {"1.MOZ", "2.MOZ"});
  tree.File("a/Cache/sub/3.MOZ", "kept");
  Profile("b", {"4"});
  EXPECT_EQ(Click(&Main::cmdKillNSCache_Click),
            (Events{kNetscapePrompt, Summary(2, "The cache was killed.  ")}));
  EXPECT_FALSE(tree.Exists("a/Cache/1.MOZ"));
  EXPECT_FALSE(tree.Exists("a/Cache/2.MOZ"));
  EXPECT_FALSE(tree.Exists("b/Cache/4"));
  EXPECT_EQ(tree.Read("a/Cache/sub/3.MOZ"), "kept");
}

// The second of three profiles has no cache: the first is cleared, the third not looked at.
TEST_F(NetscapeCleanTest, AMissingCacheStopsTheRun) {
  Profile("a", {"1"});
  tree.File("b/prefs.js", kHistoryLine);
  Profile("c", {"3"});
  EXPECT_EQ(Click(&Main::cmdKillNSCache_Click), (Events{kNetscapePrompt, kNoCache}));
  EXPECT_FALSE(tree.Exists("a/Cache/1"));
  EXPECT_TRUE(tree.Exists("c/Cache/3"));
}

TEST_F(NetscapeCleanTest, AnEmptyFirstCacheStopsTheRun) {
  Profile("a", {});
  Profile("b", {"2"});
  EXPECT_EQ(Click(&Main::cmdKillNSCache_Click), (Events{kNetscapePrompt, kCacheEmpty}));
  EXPECT_TRUE(tree.Exists("b/Cache/2"));
}

TEST_F(NetscapeCleanTest, ACacheOfSubdirectoriesOnlyCountsAsEmpty) {
  Profile("a", {});
  tree.File("a/Cache/sub/1", "kept");
  EXPECT_EQ(Click(&Main::cmdKillNSCache_Click), (Events{kNetscapePrompt, kCacheEmpty}));
  EXPECT_EQ(tree.Read("a/Cache/sub/1"), "kept");
}

// A plain file named Cache passes the existence test and is not deleted.
TEST_F(NetscapeCleanTest, AFileNamedCacheCountsAsAnEmptyCache) {
  tree.File("a/prefs.js", kHistoryLine);
  tree.File("a/Cache", "not a directory");
  EXPECT_EQ(Click(&Main::cmdKillNSCache_Click), (Events{kNetscapePrompt, kCacheEmpty}));
  EXPECT_EQ(tree.Read("a/Cache"), "not a directory");
}

TEST_F(NetscapeCleanTest, CacheWithoutProfiles) {
  tree.Mkdir("a/Cache");
  EXPECT_EQ(Click(&Main::cmdKillNSCache_Click), (Events{kNetscapePrompt, kNoPrefs}));
}

// One prompt, one summary, every step done.
TEST_F(NetscapeCleanTest, CombinedRunDoesAllThreeUnderOnePrompt) {
  Profile("a", {"1"});
  tree.File("a/cookies.txt", "x");
  EXPECT_EQ(Click(&Main::cmdKillNSAll_Click), (Events{kNetscapePrompt, kAllDone}));
  EXPECT_EQ(tree.Read("a/prefs.js"), kBlankedLine);
  EXPECT_FALSE(tree.Exists("a/cookies.txt"));
  EXPECT_FALSE(tree.Exists("a/Cache/1"));
}

TEST_F(NetscapeCleanTest, CombinedRunWithoutPreferenceFiles) {
  tree.File("a/cookies.txt", "x");
  tree.Mkdir("a/Cache");
  EXPECT_EQ(Click(&Main::cmdKillNSAll_Click), (Events{kNetscapePrompt, kNoPrefs, kNoPrefs}));
  EXPECT_FALSE(tree.Exists("a/cookies.txt"));
}

TEST_F(NetscapeCleanTest, CombinedRunWithoutCookies) {
  Profile("a", {"1"});
  EXPECT_EQ(Click(&Main::cmdKillNSAll_Click), (Events{kNetscapePrompt, kNoCookies, kAllDone}));
  EXPECT_EQ(tree.Read("a/prefs.js"), kBlankedLine);
  EXPECT_FALSE(tree.Exists("a/Cache/1"));
}

TEST_F(NetscapeCleanTest, CombinedRunStoppedByAMissingCacheShowsNoSummary) {
  Profile("a", {"1"});
  tree.File("b/prefs.js", kHistoryLine);
  tree.File("b/cookies.txt", "x");
  EXPECT_EQ(Click(&Main::cmdKillNSAll_Click), (Events{kNetscapePrompt, kNoCache}));
  EXPECT_FALSE(tree.Exists("b/cookies.txt"));
}

TEST_F(NetscapeCleanTest, CombinedRunCancelled) {
  Profile("a", {"1"});
  tree.File("a/cookies.txt", "x");
  rig.CancelPrompt();
  rig.main.cmdKillNSAll_Click();
  EXPECT_EQ(rig.log, (Events{kNetscapePrompt}));
  EXPECT_FALSE(rig.main.NSAll());
  EXPECT_EQ(tree.Read("a/prefs.js"), kHistoryLine);
  EXPECT_TRUE(tree.Exists("a/cookies.txt"));
  EXPECT_TRUE(tree.Exists("a/Cache/1"));
}

// A step that raises ends the run; the flag does not outlive it.
TEST_F(NetscapeCleanTest, CombinedRunThatFailsClearsItsFlag) {
  Profile("a", {"1"});
  tree.Mkdir("a/PREFS.NEW");
  rig.ChooseRoot(tree.Dir());
  EXPECT_THROW(rig.main.cmdKillNSAll_Click(), RunTimeError);
  EXPECT_FALSE(rig.main.NSAll());
  EXPECT_TRUE(tree.Exists("a/Cache/1"));
}

}  // namespace
}  // namespace sw::test
