#include <gtest/gtest.h>

#include <filesystem>

#include "logic/netscape/ProfileSearchFixture.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;

TEST_F(ProfileSearchTest, WalksInPreOrderAndFindsEveryCopyInThatOrder) {
  for (const char* p : {"B/prefs.js", "A/A2/prefs.js", "A/A1/prefs.js", "A/prefs.js"}) tree.File(p);
  EXPECT_EQ(Directories(), (Paths{At("A/"), At("A/A1/"), At("A/A2/"), At("B/")}));
  Search("prefs.js");
  EXPECT_FALSE(rig.main.NoneFound());
  EXPECT_EQ(rig.main.FoundFiles(),
            (Paths{At("A/prefs.js"), At("A/A1/prefs.js"), At("A/A2/prefs.js"), At("B/prefs.js")}));
  EXPECT_EQ(rig.main.ProfileDirs(), (Paths{At("A/"), At("A/A1/"), At("A/A2/"), At("B/")}));
}

// Directories whose names start with a full stop stay out, with all below them; files do not.
TEST_F(ProfileSearchTest, SkipsDotDirectoriesOnly) {
  tree.File(".cache/prefs.js");
  tree.File(".mozilla/profile/prefs.js");
  tree.File("p/.prefs");
  tree.File("p/prefs.js");
  EXPECT_EQ(Directories(), Paths{At("p/")});
  Paths all;
  MainTestAccess::FindFilesRecursive(rig.main, R, "*.*", &all, nullptr, false);
  EXPECT_EQ(all, (Paths{At("p/.prefs"), At("p/prefs.js")}));
  Search("prefs.js");
  EXPECT_EQ(rig.main.FoundFiles(), Paths{At("p/prefs.js")});
}

TEST_F(ProfileSearchTest, FindsANameStoredInOtherCaseAndCutsItsDirectory) {
  tree.File("Users/Default/PREFS.JS");
  Search("prefs.js");
  EXPECT_EQ(rig.main.FoundFiles(), Paths{At("Users/Default/PREFS.JS")});
  EXPECT_EQ(rig.main.ProfileDirs(), Paths{At("Users/Default/")});
}

TEST_F(ProfileSearchTest, CookieFilesCutByTheirLongerName) {
  tree.File("Users/ann/cookies.txt");
  tree.File("Users/bob/COOKIES.TXT");
  Search("cookies.txt");
  EXPECT_EQ(rig.main.ProfileDirs(), (Paths{At("Users/ann/"), At("Users/bob/")}));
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
  EXPECT_EQ(rig.main.FoundFiles(), (Paths{At("b/prefs.js"), At("d/prefs.js")}));
  EXPECT_EQ(rig.main.ProfileDirs(), (Paths{At("b/"), At("d/")}));
  // A search that finds nothing leaves the lists as they were.
  Search("cookies.txt");
  EXPECT_TRUE(rig.main.NoneFound());
  EXPECT_EQ(rig.main.ProfileDirs(), (Paths{At("b/"), At("d/")}));
}

// Fails for every user: the directory goes away after phase 1 listed it.
TEST_F(ProfileSearchTest, ADirectoryThatVanishedContributesNothing) {
  tree.File("a/prefs.js");
  tree.File("b/prefs.js");
  tree.File("c/prefs.js");
  rig.form.onCaption = [&](const std::string& caption) {
    if (caption == At("b/")) fs::remove_all(tree.Path("b"));
  };
  Search("prefs.js");
  EXPECT_EQ(rig.main.FoundFiles(), (Paths{At("a/prefs.js"), At("c/prefs.js")}));
  EXPECT_EQ(MessagesAndPrompts(rig.log), std::vector<Event>{});
}

TEST_F(ProfileSearchTest, CaptionAndCursorShowTheProgress) {
  tree.File("A/prefs.js");
  tree.Mkdir("B");
  Search("prefs.js");
  auto caption = [](const std::string& c) { return Event{"caption", c, 0, std::nullopt}; };
  auto cursor = [](const char* c) { return Event{"cursor", c, 0, std::nullopt}; };
  EXPECT_EQ(rig.log, (std::vector<Event>{caption("Searching..."), cursor("busy"), caption(At("A/")),
                                         caption(At("B/")), caption("Scrubwarden v2.1"),
                                         cursor("default")}));
  EXPECT_FALSE(rig.ui.busy);
}

}  // namespace
}  // namespace sw::test
