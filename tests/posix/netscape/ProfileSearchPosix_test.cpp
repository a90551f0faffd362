// The profile search's cases that only POSIX can set up: Windows has no permission bits, and
// Wine makes no links (tests/win32/links_test holds the Windows link cases).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "logic/netscape/ProfileSearchFixture.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;

TEST_F(ProfileSearchTest, AnUnreadableDirectoryContributesNothing) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads a directory whatever its mode";
  tree.File("a/prefs.js");
  tree.File("locked/inner/prefs.js");
  tree.File("locked/prefs.js");
  tree.File("z/prefs.js");
  ASSERT_EQ(chmod(tree.Path("locked").c_str(), 0), 0);
  Search("prefs.js");
  EXPECT_EQ(rig.main.FoundFiles(), (Paths{At("a/prefs.js"), At("z/prefs.js")}));
  EXPECT_EQ(MessagesAndPrompts(rig.log), std::vector<Event>{});
}

// Links are not entered: not one leading out of the tree, and not a loop.
TEST_F(ProfileSearchTest, LinksToDirectoriesAreNotEntered) {
  TempTree outside;
  outside.File("elsewhere/prefs.js");
  tree.File("p/prefs.js");
  fs::create_directory_symlink(outside.Path("elsewhere"), tree.Path("out"));
  fs::create_directory_symlink(tree.Path("p"), tree.Path("p/loop"));
  EXPECT_EQ(Directories(), Paths{At("p/")});
  Search("prefs.js");
  EXPECT_EQ(rig.main.FoundFiles(), Paths{At("p/prefs.js")});
}

}  // namespace
}  // namespace sw::test
