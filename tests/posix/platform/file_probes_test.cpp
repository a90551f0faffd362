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

class FileProbes : public ::testing::Test {
 protected:
  TempTree tree_;
  RealFileSystem files_;
  std::string Dir() const { return tree_.Dir(); }
  // What a "*.*" search of the directory delivers.
  std::vector<std::string> FindNamesOf(const std::string& dir) {
    RealFindApi finder;
    return FindNames(finder, Dir() + dir + "/*.*");
  }
};

TEST_F(FileProbes, DirectoryHoldingOnlyDirectoriesExistsButHasNoFiles) {
  tree_.Mkdir("Cache/a");
  tree_.Mkdir("Cache/b");
  EXPECT_TRUE(files_.PathExists(Dir() + "Cache"));
  EXPECT_FALSE(files_.AnyFileMatches(Dir() + "Cache/*.*"));
  // "." and ".." match "*.*" as directories; they are no files to delete.
  EXPECT_FALSE(files_.DeleteFiles(Dir() + "Cache/*.*"));
}

TEST_F(FileProbes, PathExistsForFilesDirectoriesAndLinksOnly) {
  tree_.File("Windows/file.ini");
  fs::create_symlink("nowhere", tree_.Path("Windows/dangling"));
  EXPECT_TRUE(files_.PathExists(Dir() + "Windows/file.ini"));
  EXPECT_TRUE(files_.PathExists(Dir() + "WINDOWS/FILE.INI"));
  EXPECT_TRUE(files_.PathExists(Dir() + "Windows"));
  EXPECT_TRUE(files_.PathExists(Dir() + "Windows/dangling"));
  EXPECT_FALSE(files_.PathExists(Dir() + "Windows/missing"));
  EXPECT_FALSE(files_.PathExists(Dir() + "Missing/file.ini"));
  EXPECT_FALSE(files_.PathExists(Dir() + "Windows/file.ini/x"));
}

TEST_F(FileProbes, DeleteTakesFilesOnlyAndLeavesSubdirectoriesWhole) {
  tree_.File("Cache/a.htm", "1");
  tree_.File("Cache/B.GIF", "2");
  tree_.File("Cache/noext", "3");
  tree_.File("Cache/.hidden", "4");
  tree_.File("Cache/readonly.txt", "5");
  chmod(tree_.Path("Cache/readonly.txt").c_str(), 0444);
  tree_.File("Cache/Sub/deep.htm", "6");
  ASSERT_TRUE(files_.AnyFileMatches(Dir() + "Cache/*.*"));
  files_.DeleteFiles(Dir() + "Cache/*.*");
  EXPECT_EQ(FindNamesOf("Cache"), (std::vector<std::string>{".", "..", "Sub"}));
  EXPECT_EQ(tree_.Read("Cache/Sub/deep.htm"), "6");
  EXPECT_FALSE(files_.AnyFileMatches(Dir() + "Cache/*.*"));
}

TEST_F(FileProbes, DeleteWithAPrefixPatternTakesOnlyMatchingNames) {
  for (const char* name : {"Cookie.txt", "cookies", "COOKIE", "MyCookie", "index.dat"}) {
    tree_.File(std::string("TIF/") + name);
  }
  tree_.Mkdir("TIF/CookieDir");
  files_.DeleteFiles(Dir() + "TIF/Cookie*.*");
  EXPECT_EQ(FindNamesOf("TIF"),
            (std::vector<std::string>{".", "..", "CookieDir", "index.dat", "MyCookie"}));
}

TEST_F(FileProbes, DeleteOfANamedFileIgnoresCase) {
  tree_.File("Profile/prefs.js", "x");
  EXPECT_TRUE(files_.DeleteFiles(Dir() + "Profile/PREFS.JS"));
  EXPECT_FALSE(tree_.Exists("Profile/prefs.js"));
  EXPECT_FALSE(files_.DeleteFiles(Dir() + "Profile/PREFS.JS"));
}

TEST_F(FileProbes, LinksAreFilesDeletedAsLinksNeverThroughTheirTargets) {
  tree_.File("outside/keep.txt", "kept");
  tree_.Mkdir("outside/dir");
  tree_.File("outside/dir/inner.txt", "kept");
  tree_.Mkdir("Cache");
  fs::create_symlink(tree_.Path("outside/keep.txt"), tree_.Path("Cache/file-link"));
  fs::create_symlink(tree_.Path("outside/dir"), tree_.Path("Cache/dir-link"));
  fs::create_symlink("nowhere", tree_.Path("Cache/dangling"));
  EXPECT_TRUE(files_.AnyFileMatches(Dir() + "Cache/dir-link"));
  files_.DeleteFiles(Dir() + "Cache/*.*");
  EXPECT_FALSE(tree_.Exists("Cache/file-link"));
  EXPECT_FALSE(tree_.Exists("Cache/dir-link"));
  EXPECT_FALSE(tree_.Exists("Cache/dangling"));
  EXPECT_EQ(tree_.Read("outside/keep.txt"), "kept");
  EXPECT_EQ(tree_.Read("outside/dir/inner.txt"), "kept");
}

TEST_F(FileProbes, ListedDirectoryThatIsALinkListsAsEmpty) {
  tree_.File("elsewhere/precious.txt", "kept");
  tree_.Mkdir("Windows");
  fs::create_directory_symlink(tree_.Path("elsewhere"), tree_.Path("Windows/Cache"));
  RealFindApi finder;
  EXPECT_TRUE(files_.PathExists(Dir() + "Windows/Cache"));
  EXPECT_FALSE(files_.AnyFileMatches(Dir() + "Windows/Cache/*.*"));
  EXPECT_FALSE(files_.PathExists(Dir() + "Windows/Cache/precious.txt"));
  EXPECT_TRUE(FindNames(finder, Dir() + "Windows/Cache/*.*").empty());
  ExpectFileError([&] { files_.DeleteFiles(Dir() + "Windows/Cache/*.*"); }, 75,
                  "Path/File access error", Dir() + "Windows/Cache/*.*");
  ExpectFileError([&] { files_.DeleteFiles(Dir() + "Windows/cache/precious.txt"); }, 75,
                  "Path/File access error", Dir() + "Windows/cache/precious.txt");
  EXPECT_EQ(tree_.Read("elsewhere/precious.txt"), "kept");
}

// Only the folder the user chose has its links followed, once, when it is chosen; a path through
// a link is refused at every later call.
TEST_F(FileProbes, LinksAboveTheListedDirectoryAreFollowedOnlyWhenTheFolderIsChosen) {
  tree_.File("real/Profile/Cache/x.htm");
  fs::create_directory_symlink(tree_.Path("real"), tree_.Path("prefix"));
  EXPECT_FALSE(files_.AnyFileMatches(Dir() + "prefix/Profile/Cache/*.*"));
  EXPECT_FALSE(files_.PathExists(Dir() + "prefix/Profile/Cache/x.htm"));
  ExpectFileError([&] { files_.DeleteFiles(Dir() + "PREFIX/profile/cache/*.*"); }, 75,
                  "Path/File access error", Dir() + "PREFIX/profile/cache/*.*");
  EXPECT_TRUE(tree_.Exists("real/Profile/Cache/x.htm"));

  const std::string chosen = files_.ResolveFolder(Dir() + "prefix/");
  EXPECT_EQ(chosen, Dir() + "real/");
  EXPECT_TRUE(files_.DeleteFiles(chosen + "profile/cache/*.*"));
  EXPECT_FALSE(tree_.Exists("real/Profile/Cache/x.htm"));
  EXPECT_EQ(files_.ResolveFolder(Dir() + "missing/"), Dir() + "missing/");
}

TEST_F(FileProbes, DeleteInAMissingDirectoryIsPathNotFound) {
  ExpectFileError([&] { files_.DeleteFiles(Dir() + "Missing/*.*"); }, 76, "Path not found",
                  Dir() + "Missing/*.*");
}

TEST_F(FileProbes, NamesWithAnyBytesAreTakenAsTheyAre) {
  const std::string odd = "a\x01\xff\\ b\n\xe9.txt";
  tree_.File("Odd/" + odd, "x");
  EXPECT_EQ(FindNamesOf("Odd"), (std::vector<std::string>{".", "..", odd}));
  EXPECT_TRUE(files_.PathExists(Dir() + "Odd/" + odd));
  files_.DeleteFiles(Dir() + "Odd/" + odd);
  EXPECT_FALSE(tree_.Exists("Odd/" + odd));
}

}  // namespace
}  // namespace sw::test
