#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/PlatformTestUtil.h"
#include "support/RealPlatform.h"
#include "support/TempTree.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;

class CopyRename : public ::testing::Test {
 protected:
  TempTree tree_;
  RealFileSystem files_;
  std::string Path(const std::string& relative) const { return tree_.Dir() + relative; }
};

std::string BinaryContent(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xff);
  return bytes;
}

TEST_F(CopyRename, CopyReplacesTheTargetByteForByte) {
  const std::string content = BinaryContent(3 << 20);
  tree_.File("p/prefs.js", content);
  tree_.File("p/PREFS.BAK", "an older, longer backup that must not leave a tail behind");
  files_.CopyFileTo(Path("p/prefs.js"), Path("p/PREFS.BAK"));
  EXPECT_EQ(tree_.Read("p/PREFS.BAK"), content);
  EXPECT_EQ(tree_.Read("p/prefs.js"), content);
}

TEST_F(CopyRename, NewCopyIsNoMoreOpenThanItsSource) {
  tree_.File("p/prefs.js", "secret");
  chmod(tree_.Path("p/prefs.js").c_str(), 0600);
  files_.CopyFileTo(Path("p/prefs.js"), Path("p/PREFS.BAK"));
  struct stat st;
  ASSERT_EQ(stat(tree_.Path("p/PREFS.BAK").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(CopyRename, CopyRefusesLinksSpecialFilesAndItself) {
  tree_.File("p/prefs.js", "content");
  tree_.File("elsewhere/target", "kept");
  fs::create_symlink(tree_.Path("elsewhere/target"), tree_.Path("p/link"));
  ASSERT_EQ(mkfifo(tree_.Path("p/fifo").c_str(), 0600), 0);
  tree_.Mkdir("p/dir");
  for (const char* source : {"p/link", "p/fifo", "p/dir"}) {
    ExpectFileError([&] { files_.CopyFileTo(Path(source), Path("p/copy")); }, 75,
                    "Path/File access error", Path(source));
  }
  for (const char* target : {"p/link", "p/fifo", "p/dir", "p/PREFS.JS"}) {
    ExpectFileError([&] { files_.CopyFileTo(Path("p/prefs.js"), Path(target)); }, 75,
                    "Path/File access error", Path(target));
  }
  EXPECT_EQ(tree_.Read("elsewhere/target"), "kept");
  EXPECT_EQ(tree_.Read("p/prefs.js"), "content");
  EXPECT_FALSE(tree_.Exists("p/copy"));
}

TEST_F(CopyRename, RenameReplacesAnExistingTarget) {
  tree_.File("p/PREFS.NEW", "new");
  tree_.File("p/prefs.js", "old");
  files_.RenameFile(Path("p/PREFS.NEW"), Path("p/prefs.js"));
  EXPECT_EQ(tree_.Read("p/prefs.js"), "new");
  EXPECT_FALSE(tree_.Exists("p/PREFS.NEW"));
}

TEST_F(CopyRename, RenameOverAFileKeepsTheReplacedFilesPermissions) {
  tree_.File("p/PREFS.NEW", "new");
  tree_.File("p/prefs.js", "old");
  chmod(tree_.Path("p/PREFS.NEW").c_str(), 0644);
  chmod(tree_.Path("p/prefs.js").c_str(), 0600);
  files_.RenameFile(Path("p/PREFS.NEW"), Path("p/prefs.js"));
  struct stat st;
  ASSERT_EQ(stat(tree_.Path("p/prefs.js").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(tree_.Read("p/prefs.js"), "new");
}

TEST_F(CopyRename, RenameToAFreeNameAndToAnotherCase) {
  tree_.File("p/PREFS.NEW", "new");
  files_.RenameFile(Path("p/prefs.new"), Path("p/prefs.js"));
  EXPECT_EQ(tree_.Read("p/prefs.js"), "new");
  files_.RenameFile(Path("p/prefs.js"), Path("p/Prefs.JS"));
  EXPECT_EQ(tree_.Read("p/Prefs.JS"), "new");
  EXPECT_FALSE(tree_.Exists("p/prefs.js"));
}

TEST_F(CopyRename, RenameMovesALinkItself) {
  tree_.File("elsewhere/target", "kept");
  tree_.Mkdir("p");
  fs::create_symlink(tree_.Path("elsewhere/target"), tree_.Path("p/link"));
  files_.RenameFile(Path("p/link"), Path("p/moved"));
  EXPECT_TRUE(fs::is_symlink(tree_.Path("p/moved")));
  EXPECT_EQ(tree_.Read("elsewhere/target"), "kept");
}

}  // namespace
}  // namespace sw::test
