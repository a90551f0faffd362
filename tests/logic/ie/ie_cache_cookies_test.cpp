#include <gtest/gtest.h>

#include <functional>

#include "app/TopLevel.h"
#include "platform/Path.h"
#include "support/Rig.h"
#include "support/TempTree.h"

namespace sw::test {
namespace {

const std::string kWinTitle = "Goto your Windows 95/98/NT directory";
const std::string kHistoryOk =
    "Successful!  Please restart Internet Explorer.  The history will be killed.";
const std::string kSummary =
    "Successful!  Scrubwarden has removed your IE cache, cookies, and history!";

enum class Button { Cache, Cookies, All };

struct IeCase {
  const char* name;
  std::function<void(const TempTree&)> setup;
  Button button;
  bool cancel;
  std::vector<Event> expected;    // without the prompts' placement: built below
  std::vector<std::string> kept;  // paths below the root that must still exist
  std::vector<std::string> gone;  // paths below the root that must be gone
};

void Files(const TempTree& t) {
  t.File("win/Temporary Internet Files/abc.htm", "page");
  t.File("win/Temporary Internet Files/Cookie;user@site.txt", "c1");
  t.File("win/Temporary Internet Files/cookies", "c2");
  t.File("win/Temporary Internet Files/README", "no dot");
  t.File("win/Temporary Internet Files/sub/inner.gif", "keep");
  t.File("win/Temporary Internet Files/sub/Cookie.txt", "keep");
}

const Event kPrompt = Prompt(kWinTitle);

const IeCase kCases[] = {
    {"CacheCancelled",
     Files,
     Button::Cache,
     true,
     {kPrompt},
     {"win/Temporary Internet Files/abc.htm"},
     {}},
    {"CacheDirectoryMissing",
     [](const TempTree& t) { t.Mkdir("win"); },
     Button::Cache,
     false,
     {kPrompt, Message("Could not find Cache directory!", 16, "Error!")},
     {},
     {}},
    {"CacheOnlySubdirectories",
     [](const TempTree& t) { t.File("win/Temporary Internet Files/sub/a.gif", "x"); },
     Button::Cache,
     false,
     {kPrompt, Message("Cache already empty!", 16, "Error!")},
     {"win/Temporary Internet Files/sub/a.gif"},
     {}},
    {"CacheDeleted",
     Files,
     Button::Cache,
     false,
     {kPrompt, Message("Successful!  IE cache killed.", 0, "Successful!")},
     {"win/Temporary Internet Files/sub/inner.gif", "win/Temporary Internet Files/sub/Cookie.txt"},
     {"win/Temporary Internet Files/abc.htm", "win/Temporary Internet Files/README",
      "win/Temporary Internet Files/Cookie;user@site.txt"}},
    {"CookiesCancelled",
     Files,
     Button::Cookies,
     true,
     {kPrompt},
     {"win/Temporary Internet Files/Cookie;user@site.txt"},
     {}},
    {"CookieDirectoryMissing",
     [](const TempTree& t) { t.Mkdir("win"); },
     Button::Cookies,
     false,
     {kPrompt, Message("Could not find cookie directory!", 16, "Error!")},
     {},
     {}},
    {"NoCookies",
     [](const TempTree& t) {
       t.File("win/Temporary Internet Files/MyCookie.txt", "x");
       t.File("win/Temporary Internet Files/sub/Cookie.txt", "x");
     },
     Button::Cookies,
     false,
     {kPrompt, Message("No cookies found!", 16, "Error!")},
     {"win/Temporary Internet Files/MyCookie.txt", "win/Temporary Internet Files/sub/Cookie.txt"},
     {}},
    {"CookiesDeleted",
     Files,
     Button::Cookies,
     false,
     {kPrompt, Message("Successful!  IE cookies killed.", 0, "Successful!")},
     {"win/Temporary Internet Files/abc.htm", "win/Temporary Internet Files/README",
      "win/Temporary Internet Files/sub/Cookie.txt"},
     {"win/Temporary Internet Files/Cookie;user@site.txt", "win/Temporary Internet Files/cookies"}},
    {"AllWell",
     Files,
     Button::All,
     false,
     {Message(kHistoryOk, 0, "Successful!"), kPrompt, Message(kSummary, 0, "Successful!")},
     {"win/Temporary Internet Files/sub/inner.gif"},
     {"win/Temporary Internet Files/abc.htm", "win/Temporary Internet Files/Cookie;user@site.txt"}},
    {"AllCancelled",
     Files,
     Button::All,
     true,
     {Message(kHistoryOk, 0, "Successful!"), kPrompt},
     {"win/Temporary Internet Files/abc.htm", "win/Temporary Internet Files/Cookie;user@site.txt"},
     {}},
    {"AllWithoutCookies",
     [](const TempTree& t) { t.File("win/Temporary Internet Files/abc.htm", "x"); },
     Button::All,
     false,
     {Message(kHistoryOk, 0, "Successful!"), kPrompt, Message("No cookies found!", 16, "Error!"),
      Message(kSummary, 0, "Successful!")},
     {},
     {"win/Temporary Internet Files/abc.htm"}},
    {"AllWithEmptyCache",
     [](const TempTree& t) { t.Mkdir("win/Temporary Internet Files"); },
     Button::All,
     false,
     {Message(kHistoryOk, 0, "Successful!"), kPrompt, Message("No cookies found!", 16, "Error!"),
      Message("Cache already empty!", 16, "Error!")},
     {},
     {}},
};

class IeCacheCookies : public ::testing::TestWithParam<IeCase> {};

TEST_P(IeCacheCookies, ShowsExactlyTheseDialogsAndDeletesOnlyDirectFiles) {
  const IeCase& c = GetParam();
  TempTree tree;
  c.setup(tree);
  Rig h;
  h.cdlg2.outcomes.push_back(c.cancel ? Cancel() : SaveIn(tree.Dir() + "win/"));

  switch (c.button) {
    case Button::Cache:
      h.main.cmdKillIECache_Click();
      break;
    case Button::Cookies:
      h.main.cmdKillIECookies_Click();
      break;
    case Button::All:
      h.main.cmdKillIEAll_Click();
      break;
  }

  EXPECT_EQ(h.Dialogs(), c.expected);
  for (const auto& p : c.kept) EXPECT_TRUE(tree.Exists(p)) << p;
  for (const auto& p : c.gone) EXPECT_FALSE(tree.Exists(p)) << p;
  EXPECT_FALSE(h.main.IEAll());
  EXPECT_EQ(h.main.Cancelled(), c.cancel);
  EXPECT_TRUE(h.cdlg.setOrder.empty()) << "the Netscape prompt was opened";
}

INSTANTIATE_TEST_SUITE_P(Ie, IeCacheCookies, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IeCombinedRun, CacheStepReusesTheCookieStepsDirectoryWithoutAskingAgain) {
  TempTree tree;
  Files(tree);
  Rig h;
  h.cdlg2.outcomes.push_back(SaveIn(tree.Dir() + "win/"));
  h.main.cmdKillIEAll_Click();
  EXPECT_EQ(h.cdlg2.setOrder.size(), 5u) << "one prompt only";
  EXPECT_EQ(h.registry.calls.size(), 1u);
  EXPECT_EQ(h.registry.calls[0].first, kHkeyCurrentUser);
  EXPECT_EQ(h.registry.calls[0].second, "Software\\Microsoft\\Internet Explorer\\TypedURLs");
}

TEST(IeCombinedRun, RefusedHistoryDoesNotStopTheRun) {
  TempTree tree;
  Files(tree);
  Rig h;
  h.registry.result = 2;
  h.cdlg2.outcomes.push_back(SaveIn(tree.Dir() + "win/"));
  h.main.cmdKillIEAll_Click();
  const std::vector<Event> expected = {
      Message("Could not delete key.  (The history may have already been killed)", 0, "Error"),
      kPrompt, Message(kSummary, 0, "Successful!")};
  EXPECT_EQ(h.Dialogs(), expected);
}

TEST(IeCache, EachSingleStepPromptsAgain) {
  TempTree tree;
  Files(tree);
  Rig h;
  h.cdlg2.outcomes.push_back(SaveIn(tree.Dir() + "win/"));
  h.main.cmdKillIECookies_Click();
  // The second prompt is cancelled: the directory of the first is not reused.
  h.main.cmdKillIECache_Click();
  EXPECT_TRUE(tree.Exists("win/Temporary Internet Files/abc.htm"));
  EXPECT_TRUE(h.main.Cancelled());
}

// Deletion refused by the system: the step does not catch it, shows no success, and the top level
// reports it and ends the program.
TEST(IeCache, RefusedDeletionGoesToTheTopLevel) {
  struct RefusingDeletes : RealFileSystem {
    bool DeleteFiles(const std::string& pattern) override {
      throw RunTimeError(err::kPermissionDenied, kAppTitle, "Permission denied: " + pattern);
    }
  } refusing;
  TempTree tree;
  tree.File("win/Temporary Internet Files/abc.htm", "x");
  Rig h({.fs = &refusing});
  const std::string windows = tree.Dir() + "win" + kPathSep;
  h.cdlg2.outcomes.push_back(SaveIn(windows));

  RunGuarded(h.ui, [&] { h.main.cmdKillIECache_Click(); });

  const std::string pattern = windows + JoinTail("Temporary Internet Files", "*.*");
  const std::vector<Event> expected = {
      kPrompt, Message("Run-time error '70':\n\nPermission denied: " + pattern, 16, "Scrubwarden")};
  EXPECT_EQ(h.Dialogs(), expected);
  EXPECT_TRUE(h.ui.ended);
  EXPECT_EQ(h.ui.exitCode, 1);
  EXPECT_TRUE(tree.Exists("win/Temporary Internet Files/abc.htm"));
}

}  // namespace
}  // namespace sw::test
