#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/RealPlatform.h"
#include "support/TempTree.h"

namespace sw::test {
namespace {

struct HardLinks : ::testing::Test {
  // "target" and "other" are two names of one file.
  void SetUp() override {
    tree.File("other", "kept under the other name");
    ASSERT_EQ(link(tree.Path("other").c_str(), tree.Path("target").c_str()), 0);
    tree.File("source", "new content");
  }
  TempTree tree;
  RealFileSystem files;
};

// A work file that shares its file with another name (the file being read, or one outside the
// tree) is written as a file of its own: the other name keeps its content.
TEST_F(HardLinks, WritingATextFileLeavesTheOtherNameAlone) {
  files.OpenTextFile(tree.Dir() + "target", OpenMode::Output, 2);
  files.WriteTextLine(2, "written");
  files.CloseTextFile(2);
  EXPECT_EQ(tree.Read("target"), "written\r\n");
  EXPECT_EQ(tree.Read("other"), "kept under the other name");
}

TEST_F(HardLinks, CopyingOntoTheNameLeavesTheOtherNameAlone) {
  files.CopyFileTo(tree.Dir() + "source", tree.Dir() + "target");
  EXPECT_EQ(tree.Read("target"), "new content");
  EXPECT_EQ(tree.Read("other"), "kept under the other name");
}

// An empty file with one name is still written in place. One with content is made anew (some
// drivers keep bytes a truncate should have removed), so its inode number may or may not be reused.
TEST_F(HardLinks, AnEmptyFileOfItsOwnIsWrittenInPlace) {
  tree.File("single", "");
  struct stat before, after;
  ASSERT_EQ(stat(tree.Path("single").c_str(), &before), 0);
  files.CopyFileTo(tree.Dir() + "source", tree.Dir() + "single");
  ASSERT_EQ(stat(tree.Path("single").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(tree.Read("single"), "new content");
}

}  // namespace
}  // namespace sw::test
