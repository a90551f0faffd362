// Under Wine, a symbolic link of the host system below the chosen folder is a link whatever
// attributes Wine gives it (a link to a file shows as a plain file): nothing is read, written or
// deleted through it. No call of Windows removes such a link under Wine without removing what it
// leads to, so a deletion leaves it, removes the rest and then names it in a run-time error.
// Names that Windows cannot hold but Wine shows ("pro*fi?le") are names like any other.
#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32FindApi.h"
#include "support/PlatformTestUtil.h"
#include "win32/HostLinks.h"
#include "win32/WinScratch.h"

namespace sw::test {
namespace {

using Names = std::vector<std::string>;

bool Shows(const WinScratch& tree, const std::string& relative) {
  return GetFileAttributesW(tree.LongPath(relative).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A link in a folder that a step deletes from; where it leads, as the host's ln is given it; a
// plain file that the same deletion takes.
struct DeletedFromCase {
  const char* what;
  const char* pattern;  // below the tree
  const char* link;
  const char* target;  // relative to the tree, or the text itself when `relative`
  bool relative;
  const char* plain;  // nullptr: none
};

const DeletedFromCase kDeletedFrom[] = {
    {"a cache's link to an outside file", "p\\Cache\\*.*", "p\\Cache\\tofile",
     "outside\\precious.txt", false, "p\\Cache\\plain.dat"},
    {"a cache's relative link", "p\\Cache\\*.*", "p\\Cache\\relfile", "../../outside/precious.txt",
     true, "p\\Cache\\plain.dat"},
    {"a cache's link to an outside folder", "p\\Cache\\*.*", "p\\Cache\\todir", "outside", false,
     "p\\Cache\\plain.dat"},
    {"a cache's link to an empty outside folder", "p\\Cache\\*.*", "p\\Cache\\toempty",
     "outside\\empty", false, "p\\Cache\\plain.dat"},
    {"a cache's link into its own sub-folder", "p\\Cache\\*.*", "p\\Cache\\tosub", "sub/kept.dat",
     true, "p\\Cache\\plain.dat"},
    {"a cookie file of Internet Explorer", "win\\Temporary Internet Files\\Cookie*",
     "win\\Temporary Internet Files\\Cookie_x.txt", "outside\\precious.txt", false,
     "win\\Temporary Internet Files\\Cookie_y.txt"},
    {"a file of Internet Explorer's cache", "win\\Temporary Internet Files\\*.*",
     "win\\Temporary Internet Files\\page.htm", "outside\\precious.txt", false,
     "win\\Temporary Internet Files\\Cookie_y.txt"},
    {"a cookies.txt link", "p\\cookies.txt", "p\\cookies.txt", "outside\\precious.txt", false,
     nullptr},
};

void PrintTo(const DeletedFromCase& c, std::ostream* out) { *out << c.what; }

class WineHostLinks : public testing::TestWithParam<DeletedFromCase> {};

TEST_P(WineHostLinks, AreLeftAndNamedWhileTheRestGoesAndNothingOutsideChanges) {
  if (!UnderWine()) GTEST_SKIP() << "host links exist under Wine only";
  const DeletedFromCase& c = GetParam();
  WinScratch tree;
  for (const char* dir : {"p", "p\\Cache", "p\\Cache\\sub", "win", "win\\Temporary Internet Files",
                          "outside", "outside\\empty"}) {
    tree.Mkdir(dir);
  }
  tree.File("outside\\precious.txt", "precious");
  tree.File("p\\Cache\\sub\\kept.dat", "kept");
  if (c.plain != nullptr) tree.File(c.plain, "plain");
  const std::wstring target = c.relative ? Wide(c.target) : tree.LongPath(c.target);
  ASSERT_TRUE(MakeUnixSymlink(tree.LongPath(c.link), target, c.relative)) << c.what;
  const HostLinkRemover remover{tree.LongPath(c.link)};
  Win32FileSystem fs;
  ExpectFileError([&] { fs.DeleteFiles(tree.Path(c.pattern)); }, 70, "Permission denied",
                  tree.Path(c.link));
  EXPECT_EQ(tree.Read("outside\\precious.txt"), "precious");
  EXPECT_TRUE(Shows(tree, "outside\\empty"));
  EXPECT_EQ(tree.Read("p\\Cache\\sub\\kept.dat"), "kept");
  EXPECT_TRUE(Shows(tree, c.link));
  if (c.plain != nullptr) {
    EXPECT_FALSE(Shows(tree, c.plain));
  }
}

std::string DeletedFromName(const testing::TestParamInfo<DeletedFromCase>& info) {
  std::string name;
  for (const char* p = info.param.what; *p != '\0'; ++p) {
    if (isalnum(static_cast<unsigned char>(*p))) name.push_back(*p);
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Places, WineHostLinks, testing::ValuesIn(kDeletedFrom), DeletedFromName);

// prefs.js and its work files: nothing is read or written through a link, and a dangling one is
// not made into a file outside.
TEST(WineHostLinksPrefs, NoTextFileIsOpenedThroughOne) {
  if (!UnderWine()) GTEST_SKIP() << "host links exist under Wine only";
  WinScratch tree;
  tree.Mkdir("p");
  tree.Mkdir("outside");
  tree.File("outside\\precious.txt", "precious");
  tree.File("p\\real.js", "user_pref(\"x\", 1);");
  const std::wstring precious = tree.LongPath("outside\\precious.txt");
  for (const char* name : {"prefs.js", "PREFS.NEW", "PREFS.BAK"}) {
    ASSERT_TRUE(MakeUnixSymlink(tree.LongPath(std::string("p\\") + name), precious)) << name;
  }
  const HostLinkRemover prefs{tree.LongPath("p\\prefs.js")};
  const HostLinkRemover work{tree.LongPath("p\\PREFS.NEW")};
  const HostLinkRemover backup{tree.LongPath("p\\PREFS.BAK")};
  const std::string p = tree.Path("p\\");
  Win32FileSystem fs;
  ExpectFileError([&] { fs.OpenTextFile(p + "prefs.js", OpenMode::Input, 1); }, 75,
                  "Path/File access error", p + "prefs.js");
  ExpectFileError([&] { fs.OpenTextFile(p + "PREFS.NEW", OpenMode::Output, 2); }, 75,
                  "Path/File access error", p + "PREFS.NEW");
  ExpectFileError([&] { fs.CopyFileTo(p + "prefs.js", p + "real.bak"); }, 75,
                  "Path/File access error", p + "prefs.js");
  ExpectFileError([&] { fs.CopyFileTo(p + "real.js", p + "PREFS.BAK"); }, 75,
                  "Path/File access error", p + "PREFS.BAK");
  // Found without regard to case, the name is still that of the link.
  ExpectFileError([&] { fs.OpenTextFile(p + "prefs.new", OpenMode::Output, 2); }, 75,
                  "Path/File access error", p + "prefs.new");
  EXPECT_EQ(tree.Read("outside\\precious.txt"), "precious");
  EXPECT_FALSE(Shows(tree, "p\\real.bak"));
  // A link to its sibling spelt otherwise: the handle's name differs from the link's in case only.
  ASSERT_TRUE(MakeUnixSymlink(tree.LongPath("p\\Real.JS"), L"real.js", true));
  const HostLinkRemover sibling{tree.LongPath("p\\Real.JS")};
  ExpectFileError([&] { fs.OpenTextFile(p + "Real.JS", OpenMode::Output, 2); }, 75,
                  "Path/File access error", p + "Real.JS");
  EXPECT_EQ(tree.Read("p\\real.js"), "user_pref(\"x\", 1);");

  // A dangling one: Wine lists it nowhere and opens nothing by it; the file it names is not made.
  RunOnHost(L"/bin/ln -s \"" + HostPath(tree.LongPath("outside")) + L"/made.txt\" \"" +
            HostPath(tree.LongPath("p")) + L"/dangling.new\"");
  const HostLinkRemover dangling{tree.LongPath("p\\dangling.new"), true};
  ExpectFileError([&] { fs.OpenTextFile(p + "dangling.new", OpenMode::Output, 2); }, 75,
                  "Path/File access error", p + "dangling.new");
  EXPECT_FALSE(Shows(tree, "outside\\made.txt"));
}

// A folder's name with characters Windows refuses, made by the host: listed, entered, read and
// cleaned as any other folder.
TEST(WineNames, AFolderNameWindowsCannotHoldIsJustAName) {
  if (!UnderWine()) GTEST_SKIP() << "only the host can make such a name";
  WinScratch tree;
  tree.Mkdir("root");
  const std::wstring hostRoot = HostPath(tree.LongPath("root"));
  RunOnHost(L"/bin/mkdir -p \"" + hostRoot + L"/pro*fi?le/Cache\"");
  struct HostTreeRemover {
    std::wstring path;
    ~HostTreeRemover() { RunOnHost(L"/bin/rm -r \"" + path + L"\""); }
  } const remover{hostRoot + L"/pro*fi?le"};
  RunOnHost(L"/bin/cp /dev/null \"" + hostRoot + L"/pro*fi?le/prefs.js\"");
  RunOnHost(L"/bin/cp /dev/null \"" + hostRoot + L"/pro*fi?le/Cache/a.dat\"");
  tree.Mkdir("root\\profile");
  Win32FindApi find;
  ASSERT_EQ(FindNames(find, tree.Path("root\\*.*")), (Names{".", "..", "pro*fi?le", "profile"}));
  const std::string dir = tree.Path("root\\pro*fi?le\\");
  EXPECT_EQ(FindNames(find, dir + "*.*"), (Names{".", "..", "Cache", "prefs.js"}));
  EXPECT_EQ(FindNames(find, dir + "prefs.js"), Names{"prefs.js"});
  // The lookup of the name itself takes no wildcard meaning: "profile" is not it.
  Win32FileSystem fs;
  EXPECT_TRUE(fs.PathExists(dir + "Cache"));
  fs.OpenTextFile(dir + "prefs.js", OpenMode::Output, 1);
  fs.WriteTextLine(1, "user_pref(\"a\", 1);");
  fs.CloseTextFile(1);
  fs.CopyFileTo(dir + "prefs.js", dir + "PREFS.BAK");
  fs.OpenTextFile(dir + "PREFS.BAK", OpenMode::Input, 1);
  EXPECT_EQ(fs.ReadTextLine(1), "user_pref(\"a\", 1);");
  fs.CloseTextFile(1);
  EXPECT_TRUE(fs.AnyFileMatches(dir + "Cache\\*.*"));
  EXPECT_TRUE(fs.DeleteFiles(dir + "Cache\\*.*"));
  EXPECT_EQ(FindNames(find, dir + "Cache\\*.*"), (Names{".", ".."}));
  EXPECT_TRUE(fs.DeleteFiles(dir + "PREFS.BAK"));
  EXPECT_EQ(FindNames(find, dir + "*.*"), (Names{".", "..", "Cache", "prefs.js"}));
}

}  // namespace
}  // namespace sw::test
