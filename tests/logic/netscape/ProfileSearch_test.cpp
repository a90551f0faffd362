#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/MainTestAccess.h"
#include "support/Rig.h"
#include "support/TempTree.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;
using Paths = std::vector<std::string>;

class ProfileSearchTest : public ::testing::Test {
 protected:
  // Runs the search below the tree's root, as the handlers do after their prompt.
  void Search(const std::string& fileName) {
    MainTestAccess::NetscapeDir(rig.main) = R;
    MainTestAccess::NoneFound(rig.main) = false;
    MainTestAccess::FindProfileFiles(rig.main, fileName);
  }
  // Phase 1 of the search: every directory below the root.
  Paths Directories() {
    Paths dirs;
    MainTestAccess::FindFilesRecursive(rig.main, R, "*.*", nullptr, &dirs, true);
    return dirs;
  }

  TempTree tree;
  const std::string R = tree.Dir();
  Rig rig;
};

TEST_F(ProfileSearchTest, WalksInPreOrderAndFindsEveryCopyInThatOrder) {
  for (const char* p : {"B/prefs.js", "A/A2/prefs.js", "A/A1/prefs.js", "A/prefs.js"}) tree.File(p);
  EXPECT_EQ(Directories(), (Paths{R + "A/", R + "A/A1/", R + "A/A2/", R + "B/"}));
  Search("prefs.js");
  EXPECT_FALSE(rig.main.NoneFound());
  EXPECT_EQ(rig.main.FoundFiles(),
            (Paths{R + "A/prefs.js", R + "A/A1/prefs.js", R + "A/A2/prefs.js", R + "B/prefs.js"}));
  EXPECT_EQ(rig.main.ProfileDirs(), (Paths{R + "A/", R + "A/A1/", R + "A/A2/", R + "B/"}));
}

// Directories whose names start with a full stop stay out, with all below them; files do not.
TEST_F(ProfileSearchTest, SkipsDotDirectoriesOnly) {
  tree.File(".cache/prefs.js");
  tree.File(".mozilla/profile/prefs.js");
  tree.File("p/.prefs");
  tree.File("p/prefs.js");
  EXPECT_EQ(Directories(), Paths{R + "p/"});
  Paths all;
  MainTestAccess::FindFilesRecursive(rig.main, R, "*.*", &all, nullptr, false);
  EXPECT_EQ(all, (Paths{R + "p/.prefs", R + "p/prefs.js"}));
  Search("prefs.js");
  EXPECT_EQ(rig.main.FoundFiles(), Paths{R + "p/prefs.js"});
}

TEST_F(ProfileSearchTest, FindsANameStoredInOtherCaseAndCutsItsDirectory) {
  tree.File("Users/Default/PREFS.JS");
  Search("prefs.js");
  EXPECT_EQ(rig.main.FoundFiles(), Paths{R + "Users/Default/PREFS.JS"});
  EXPECT_EQ(rig.main.ProfileDirs(), Paths{R + "Users/Default/"});
}

TEST_F(ProfileSearchTest, CookieFilesCutByTheirLongerName) {
  tree.File("Users/ann/cookies.txt");
  tree.File("Users/bob/COOKIES.TXT");
  Search("cookies.txt");
  EXPECT_EQ(rig.main.ProfileDirs(), (Paths{R + "Users/ann/", R + "Users/bob/"}));
}

// The root is walked but not searched: a copy there alone is not found.
TEST_F(ProfileSearchTest, ACopyInTheRootAloneIsNotFound) {
  tree.File("prefs.js");
  tree.Mkdir("empty");
  Search("prefs.js");
  EXPECT_TRUE(rig.main.NoneFound());
  EXPECT_TRUE(rig.main.FoundFiles().empty());
  EXPECT_TRUE(rig.main.ProfileDirs().empty());
  EXPECT_EQ(rig.form.caption, "Scrubwarden v2.1");
}

TEST_F(ProfileSearchTest, EachSearchLeavesExactlyItsOwnEntries) {
  for (const char* p : {"a", "b", "c", "d", "e"}) tree.File(std::string(p) + "/prefs.js");
  Search("prefs.js");
  ASSERT_EQ(rig.main.FoundFiles().size(), 5u);
  for (const char* p : {"a", "c", "e"}) fs::remove(tree.Path(std::string(p) + "/prefs.js"));
  Search("prefs.js");
  EXPECT_EQ(rig.main.FoundFiles(), (Paths{R + "b/prefs.js", R + "d/prefs.js"}));
  EXPECT_EQ(rig.main.ProfileDirs(), (Paths{R + "b/", R + "d/"}));
  // A search that finds nothing leaves the lists as they were.
  Search("cookies.txt");
  EXPECT_TRUE(rig.main.NoneFound());
  EXPECT_EQ(rig.main.ProfileDirs(), (Paths{R + "b/", R + "d/"}));
}

TEST_F(ProfileSearchTest, AnUnreadableDirectoryContributesNothing) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads a directory whatever its mode";
  tree.File("a/prefs.js");
  tree.File("locked/inner/prefs.js");
  tree.File("locked/prefs.js");
  tree.File("z/prefs.js");
  ASSERT_EQ(chmod(tree.Path("locked").c_str(), 0), 0);
  Search("prefs.js");
  EXPECT_EQ(rig.main.FoundFiles(), (Paths{R + "a/prefs.js", R + "z/prefs.js"}));
  EXPECT_EQ(MessagesAndPrompts(rig.log), std::vector<Event>{});
}

// Fails for every user: the directory goes away after phase 1 listed it.
TEST_F(ProfileSearchTest, ADirectoryThatVanishedContributesNothing) {
  tree.File("a/prefs.js");
  tree.File("b/prefs.js");
  tree.File("c/prefs.js");
  rig.form.onCaption = [&](const std::string& caption) {
    if (caption == R + "b/") fs::remove_all(tree.Path("b"));
  };
  Search("prefs.js");
  EXPECT_EQ(rig.main.FoundFiles(), (Paths{R + "a/prefs.js", R + "c/prefs.js"}));
  EXPECT_EQ(MessagesAndPrompts(rig.log), std::vector<Event>{});
}

// Links are not entered: not one leading out of the tree, and not a loop.
TEST_F(ProfileSearchTest, LinksToDirectoriesAreNotEntered) {
  TempTree outside;
  outside.File("elsewhere/prefs.js");
  tree.File("p/prefs.js");
  fs::create_directory_symlink(outside.Path("elsewhere"), tree.Path("out"));
  fs::create_directory_symlink(tree.Path("p"), tree.Path("p/loop"));
  EXPECT_EQ(Directories(), Paths{R + "p/"});
  Search("prefs.js");
  EXPECT_EQ(rig.main.FoundFiles(), Paths{R + "p/prefs.js"});
}

TEST_F(ProfileSearchTest, CaptionAndCursorShowTheProgress) {
  tree.File("A/prefs.js");
  tree.Mkdir("B");
  Search("prefs.js");
  auto caption = [](const std::string& c) { return Event{"caption", c, 0, std::nullopt}; };
  auto cursor = [](const char* c) { return Event{"cursor", c, 0, std::nullopt}; };
  EXPECT_EQ(rig.log, (std::vector<Event>{caption("Searching..."), cursor("busy"), caption(R + "A/"),
                                         caption(R + "B/"), caption("Scrubwarden v2.1"),
                                         cursor("default")}));
  EXPECT_FALSE(rig.ui.busy);
}

}  // namespace
}  // namespace sw::test
