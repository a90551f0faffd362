#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/common/NameRules.h"
#include "support/PlatformTestUtil.h"
#include "support/RealPlatform.h"
#include "support/TempTree.h"

namespace sw::test {
namespace {

constexpr int kDepth = 2000;
const std::string kLevel = "Level";

// A chain of kDepth directories below the tree with a file at its bottom, built and removed
// through descriptors because its path is longer than PATH_MAX.
class DeepTree : public ::testing::Test {
 protected:
  void SetUp() override {
    int fd = open(tree_.Root().c_str(), O_PATH | O_DIRECTORY);
    for (int i = 0; i < kDepth; ++i) {
      ASSERT_EQ(mkdirat(fd, kLevel.c_str(), 0700), 0);
      const int next = openat(fd, kLevel.c_str(), O_PATH | O_DIRECTORY);
      close(fd);
      fd = next;
      path_ += kLevel + "/";
    }
    const int file = openat(fd, "prefs.js", O_WRONLY | O_CREAT, 0600);
    ASSERT_EQ(write(file, "line\n", 5), 5);
    close(file);
    close(fd);
    ASSERT_GT(path_.size(), static_cast<size_t>(PATH_MAX));
  }

  void TearDown() override {
    // Bottom up: empty each level from its parent's descriptor.
    std::vector<int> fds{open(tree_.Root().c_str(), O_PATH | O_DIRECTORY)};
    for (int i = 0; i < kDepth && fds.back() >= 0; ++i) {
      fds.push_back(openat(fds.back(), kLevel.c_str(), O_PATH | O_DIRECTORY));
    }
    if (fds.back() >= 0) unlinkat(fds.back(), "prefs.js", 0);
    for (size_t i = fds.size() - 1; i > 0; --i) {
      close(fds[i]);
      unlinkat(fds[i - 1], kLevel.c_str(), AT_REMOVEDIR);
    }
    close(fds[0]);
  }

  TempTree tree_;
  std::string path_ = tree_.Dir();  // the bottom directory, ending with '/'
};

TEST_F(DeepTree, PathsBeyondPathMaxAreListedReadAndDeleted) {
  RealFindApi finder;
  RealFileSystem files;
  EXPECT_EQ(FindNames(finder, path_ + "*.*"), (std::vector<std::string>{".", "..", "prefs.js"}));
  EXPECT_TRUE(files.PathExists(path_ + "PREFS.JS"));
  files.OpenTextFile(path_ + "prefs.js", OpenMode::Input, 1);
  EXPECT_EQ(files.ReadTextLine(1), "line");
  files.CloseTextFile(1);
  files.DeleteFiles(path_ + "*.*");
  EXPECT_FALSE(files.AnyFileMatches(path_ + "*.*"));
}

TEST_F(DeepTree, ComponentsOfAnotherCaseResolveAtAnyDepth) {
  std::string other = path_;
  other.replace(tree_.Dir().size() + 1500 * (kLevel.size() + 1), kLevel.size(), "LEVEL");
  RealFindApi finder;
  EXPECT_EQ(FindNames(finder, other + "prefs.*"), (std::vector<std::string>{"prefs.js"}));
}

TEST(LargeDirectory, HundredThousandEntriesAreListedInOrderAndDeleted) {
  TempTree tree;
  tree.Mkdir("Cache");
  const int dir = open(tree.Path("Cache").c_str(), O_PATH | O_DIRECTORY);
  constexpr int kCount = 100000;
  for (int i = 0; i < kCount; ++i) {
    std::string name(1, i % 2 ? 'F' : 'f');
    name += std::to_string(i * 7919 % kCount);
    name += ".htm";
    const int fd = openat(dir, name.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    close(fd);
  }
  close(dir);
  RealFindApi finder;
  const std::vector<std::string> names = FindNames(finder, tree.Dir() + "Cache/*.*");
  ASSERT_EQ(names.size(), static_cast<size_t>(kCount + 2));
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), sw::NameLess));
  RealFileSystem files;
  files.DeleteFiles(tree.Dir() + "Cache/*.*");
  EXPECT_EQ(FindNames(finder, tree.Dir() + "Cache/*.*"), (std::vector<std::string>{".", ".."}));
}

}  // namespace
}  // namespace sw::test
