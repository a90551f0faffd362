#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/ReadAhead.h"
#include "support/PlatformTestUtil.h"
#include "support/RealPlatform.h"
#include "support/TempTree.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;

size_t OpenDescriptors() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// Every operation, failing or not, gives back each descriptor it took; an open search holds none.
TEST(Descriptors, NoOperationLeavesOneOpen) {
  TempTree tree;
  tree.File("p/prefs.js", "a\r\nb\r\n");
  tree.File("p/Cache/x.htm");
  tree.File("elsewhere/y");
  fs::create_directory_symlink(tree.Path("elsewhere"), tree.Path("p/Linked"));
  ASSERT_EQ(mkfifo(tree.Path("p/fifo").c_str(), 0600), 0);
  const std::string d = tree.Dir() + "p/";
  RealFileSystem files;
  RealFindApi finder;
  const size_t before = OpenDescriptors();

  FindData data;
  const FindHandle open = finder.FirstEntry(d + "*.*", data);
  ASSERT_NE(open, kInvalidFindHandle);
  EXPECT_EQ(OpenDescriptors(), before);
  FindNames(finder, d + "Linked/*.*");
  FindNames(finder, d + "missing/*.*");
  FindNames(finder, d + "PREFS.JS");
  finder.CloseSearch(open);
  files.PathExists(d + "Cache");
  files.AnyFileMatches(d + "Cache/*.*");
  files.DeleteFiles(d + "Cache/*.*");
  const std::function<void()> failing[] = {
      [&] { files.DeleteFiles(d + "Linked/*.*"); },
      [&] { files.OpenTextFile(d + "fifo", OpenMode::Input, 1); },
      [&] { files.OpenTextFile(d + "fifo", OpenMode::Output, 2); },
      [&] { files.CopyFileTo(d + "prefs.js", d + "PREFS.JS"); },
      [&] { files.RenameFile(d + "missing", d + "x"); },
  };
  for (const auto& action : failing) CaughtError(action);
  files.OpenTextFile(d + "prefs.js", OpenMode::Input, 1);
  files.OpenTextFile(d + "PREFS.NEW", OpenMode::Output, 2);
  while (!files.AtEndOfFile(1)) files.WriteTextLine(2, files.ReadTextLine(1));
  files.CloseTextFile(1);
  files.CloseTextFile(2);
  files.CopyFileTo(d + "prefs.js", d + "PREFS.BAK");
  files.RenameFile(d + "PREFS.NEW", d + "prefs.js");
  EXPECT_EQ(OpenDescriptors(), before);
}

// Within a listing scope a walk holds the directories above it as anchors, and its readers ahead
// the directories they read from: a bounded number however deep it goes, and none once the scope
// ends.
TEST(Descriptors, AListingScopeHoldsABoundedNumberAndReleasesThemAtItsEnd) {
  TempTree tree;
  std::string deepest = "d";
  for (int level = 0; level < 100; ++level) deepest += "/level";
  tree.File(deepest + "/prefs.js");
  RealFindApi finder;
  const size_t before = OpenDescriptors();
  size_t most = before;
  {
    const ListingScope scope(finder);
    std::string dir = tree.Dir() + "d/";
    for (int level = 0; level <= 100; ++level) {
      if (level > 0) dir += "level/";
      EXPECT_FALSE(FindNames(finder, dir + "*.*").empty()) << level;
      most = std::max(most, OpenDescriptors());
    }
    EXPECT_EQ(FindNames(finder, dir + "PREFS.JS"), std::vector<std::string>{"prefs.js"});
  }
  EXPECT_GT(most, before);  // the walk did hold some
  EXPECT_LE(most, before + 32 + readahead::Tuning::kMaxHeld +
                      RealFindApi::ReadAheadThreads());
  EXPECT_EQ(OpenDescriptors(), before);
}

// A large file replaced by a rename is let go on a thread of its own: the new content is in place
// when the call returns, and the descriptor that held the old file is closed soon after.
TEST(Descriptors, ALargeReplacedFileIsLetGoAfterTheRename) {
  TempTree tree;
  tree.File("p/PREFS.NEW", "new\r\n");
  tree.File("p/prefs.js");
  fs::resize_file(tree.Path("p/prefs.js"), std::uintmax_t{80} << 20);  // sparse: no data to write
  RealFileSystem files;
  const size_t before = OpenDescriptors();
  files.RenameFile(tree.Dir() + "p/PREFS.NEW", tree.Dir() + "p/prefs.js");
  EXPECT_EQ(tree.Read("p/prefs.js"), "new\r\n");
  EXPECT_FALSE(fs::exists(tree.Path("p/PREFS.NEW")));
  // Polled, not timed: the thread needs no more than a moment; ten seconds only bound a failure.
  for (int i = 0; i < 1000 && OpenDescriptors() != before; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
}  // namespace sw::test
