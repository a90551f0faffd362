#include <gtest/gtest.h>

#include "support/MainTestAccess.h"
#include "support/Rig.h"
#include "support/TempTree.h"

namespace sw::test {
namespace {

// Directories that bear the searched name are looked into from their parents and on their own
// turn; a file below them is still recorded once, where it was found first.
TEST(NestedNames, AFileBelowDirectoriesOfTheSearchedNameIsRecordedOnce) {
  TempTree tree;
  tree.File("a/prefs.js", "a");
  tree.File("b/prefs.js/PREFS.JS/prefs.js", "nested");
  tree.File("c/prefs.js", "c");
  Rig rig;
  MainTestAccess::NetscapeDir(rig.main) = tree.Dir();
  MainTestAccess::FindProfileFiles(rig.main, "prefs.js");
  const std::string nested = tree.Dir() + "b/prefs.js/PREFS.JS/";
  EXPECT_EQ(rig.main.FoundFiles(),
            (std::vector<std::string>{tree.Dir() + "a/prefs.js", nested + "prefs.js",
                                      tree.Dir() + "c/prefs.js"}));
  EXPECT_EQ(rig.main.ProfileDirs(),
            (std::vector<std::string>{tree.Dir() + "a/", nested, tree.Dir() + "c/"}));
}

// Treated once, the nested profile keeps its old preferences in its backup.
TEST(NestedNames, TheNestedProfileIsRewrittenOnceAndKeepsItsBackup) {
  TempTree tree;
  const std::string old = "user_pref(\"browser.url_history.URL_7\", \"http://x/\");\r\n";
  tree.File("p/prefs.js/prefs.js", old);
  Rig rig;
  rig.ChooseRoot(tree.Dir());
  rig.main.cmdKillNS_Click();
  EXPECT_EQ(tree.Read("p/prefs.js/PREFS.BAK"), old);
  EXPECT_EQ(tree.Read("p/prefs.js/prefs.js"),
            "user_pref(\"browser.url_history.URL_1\", \"\");\r\n");
  EXPECT_EQ(
      rig.log.back().text,
      "Successful!   1 profile(s) protected with Scrubwarden.  The URL history was killed.  ");
}

}  // namespace
}  // namespace sw::test
