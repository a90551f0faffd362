// The file services over the wide API: text files, copy, the atomic rename, deletion by pattern,
// and the files they refuse.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/win32/Win32FileSystem.h"
#include "support/PlatformTestUtil.h"
#include "win32/HostLinks.h"
#include "win32/WinScratch.h"

namespace sw::test {
namespace {

// Uses file number 1, which must be free when this is called and is free again after it.
std::vector<std::string> ReadAll(IFileSystem& fs, const std::string& path) {
  std::vector<std::string> lines;
  fs.OpenTextFile(path, OpenMode::Input, 1);
  while (!fs.AtEndOfFile(1)) lines.push_back(fs.ReadTextLine(1));
  fs.CloseTextFile(1);
  return lines;
}

TEST(Win32Files, LinesEndAtCrLfLfOrCrAndAreWrittenWithCrLf) {
  WinScratch tree;
  // The length, 30, is given because the text holds a zero byte, at which a plain literal would
  // end. After "four" the lone CR ends that line and the CR LF behind it ends an empty one.
  tree.File("in.txt", std::string("one\r\ntwo\nthree\rfour\r\r\nfive\0six", 30));
  Win32FileSystem fs;
  const std::vector<std::string> lines = ReadAll(fs, tree.Path("in.txt"));
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four", "",
                                             std::string("five\0six", 8)}));
  fs.OpenTextFile(tree.Path("out.txt"), OpenMode::Output, 2);
  for (const std::string& line : lines) fs.WriteTextLine(2, line);
  fs.CloseTextFile(2);
  // The 35 bytes include a CR LF after the last line, though the input ended without one.
  EXPECT_EQ(tree.Read("out.txt"),
            std::string("one\r\ntwo\r\nthree\r\nfour\r\n\r\nfive\0six\r\n", 35));
}

TEST(Win32Files, OutputEmptiesAnExistingFile) {
  WinScratch tree;
  tree.File("f.txt", "old content that is long");
  Win32FileSystem fs;
  // The other spelling names the same file, as Windows ignores case. The new text is shorter than
  // the old, so anything left of the old would show in the reading below.
  fs.OpenTextFile(tree.Path("F.TXT"), OpenMode::Output, 1);
  fs.WriteTextLine(1, "new");
  fs.CloseTextFile(1);
  EXPECT_EQ(tree.Read("f.txt"), "new\r\n");
}

TEST(Win32Files, RefusesWhatIsNotARegularFile) {
  WinScratch tree;
  tree.Mkdir("folder");
  Win32FileSystem fs;
  // NUL and con are device names, which must be refused in either case of letters and even behind
  // a folder's path.
  for (const std::string name : {"folder", "NUL", "con"}) {
    for (const OpenMode mode : {OpenMode::Input, OpenMode::Output}) {
      ExpectFileError([&] { fs.OpenTextFile(tree.Path(name), mode, 1); }, 75,
                      "Path/File access error", tree.Path(name));
    }
  }
  ExpectFileError([&] { fs.OpenTextFile(tree.Path("missing.txt"), OpenMode::Input, 1); }, 53,
                  "File not found", tree.Path("missing.txt"));
  // Here the folder is missing, not just the file, so the error is 76 and not 53.
  ExpectFileError([&] { fs.OpenTextFile(tree.Path("no\\such.txt"), OpenMode::Output, 1); }, 76,
                  "Path not found", tree.Path("no\\such.txt"));
}

TEST(Win32Files, CopyIsByteForByteAndNeverOntoItsSource) {
  WinScratch tree;
  std::string content(3 << 20, '\0');
  // The bytes repeat every 256, but each block of 4096 is shifted by one against the block before
  // it, so a neighbouring block copied twice or left out changes the content. At 3 MiB the file is
  // also too large for a small single buffer.
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7 + i / 4096);
  tree.File("prefs.js", content);
  tree.File("PREFS.BAK", "older backup, longer than nothing");
  Win32FileSystem fs;
  fs.CopyFileTo(tree.Path("prefs.js"), tree.Path("PREFS.BAK"));
  EXPECT_EQ(tree.Read("PREFS.BAK"), content);
  // PREFS.JS is the source under another spelling. Emptying the target before copying would
  // destroy the source, so the content is compared again after the refusal.
  ExpectFileError([&] { fs.CopyFileTo(tree.Path("prefs.js"), tree.Path("PREFS.JS")); }, 75,
                  "Path/File access error", tree.Path("PREFS.JS"));
  EXPECT_EQ(tree.Read("prefs.js"), content);
  ExpectFileError([&] { fs.CopyFileTo(tree.Path("none.js"), tree.Path("x")); }, 53,
                  "File not found", tree.Path("none.js"));
}

TEST(Win32Files, AWorkFileWithOtherNamesGetsAFileOfItsOwn) {
  WinScratch tree;
  tree.File("prefs.js", "the profile's preferences");
  tree.File("elsewhere", "another file's content");
  // PREFS.BAK starts as a second name of "elsewhere": writing into it in place would change that
  // file too.
  ASSERT_TRUE(CreateHardLinkW(tree.LongPath("PREFS.BAK").c_str(),
                              tree.LongPath("elsewhere").c_str(), nullptr));
  // PREFS.NEW likewise shares its content with prefs.js, this time for OpenTextFile instead of the
  // copy.
  ASSERT_TRUE(CreateHardLinkW(tree.LongPath("PREFS.NEW").c_str(), tree.LongPath("prefs.js").c_str(),
                              nullptr));
  Win32FileSystem fs;
  fs.CopyFileTo(tree.Path("prefs.js"), tree.Path("PREFS.BAK"));
  EXPECT_EQ(tree.Read("elsewhere"), "another file's content");
  fs.OpenTextFile(tree.Path("PREFS.NEW"), OpenMode::Output, 1);
  fs.WriteTextLine(1, "rewritten");
  fs.CloseTextFile(1);
  // Each name now has content of its own: prefs.js is untouched by the line written to PREFS.NEW,
  // and the copy reached PREFS.BAK alone.
  EXPECT_EQ(tree.Read("prefs.js"), "the profile's preferences");
  EXPECT_EQ(tree.Read("PREFS.BAK"), "the profile's preferences");
  EXPECT_EQ(tree.Read("PREFS.NEW"), "rewritten\r\n");
}

TEST(Win32Files, RenameReplacesAtomicallyAndKeepsTheReplacedFilesAttributes) {
  WinScratch tree;
  tree.File("prefs.js", "old");
  tree.File("PREFS.NEW", "new");
  // The attribute is put on the file about to be replaced; PREFS.NEW does not have it, so finding
  // it after the rename shows that it was carried over.
  ASSERT_TRUE(SetFileAttributesW(tree.LongPath("prefs.js").c_str(), FILE_ATTRIBUTE_HIDDEN));
  Win32FileSystem fs;
  fs.RenameFile(tree.Path("PREFS.NEW"), tree.Path("prefs.js"));
  EXPECT_EQ(tree.Read("prefs.js"), "new");
  EXPECT_FALSE(tree.Exists("PREFS.NEW"));
  EXPECT_NE(tree.Attributes("prefs.js") & FILE_ATTRIBUTE_HIDDEN, 0u);
  // The first rename used up PREFS.NEW, so a second one finds no source.
  ExpectFileError([&] { fs.RenameFile(tree.Path("PREFS.NEW"), tree.Path("prefs.js")); }, 53,
                  "File not found", tree.Path("PREFS.NEW"));
}

TEST(Win32Files, DeletesOnlyMatchingFilesDirectlyInTheFolder) {
  WinScratch tree;
  tree.Mkdir("cache");
  // This folder's own name matches the pattern, which shows that folders are passed over and not
  // entered.
  tree.Mkdir("cache\\Cookie dir");
  tree.File("cache\\Cookie dir\\Cookie.txt", "kept");
  // The first two must go: "Cookie" has no dot yet matches *.*, and "cookie.txt" differs in case.
  // The other two must stay, MyCookie because the pattern holds from the start of the name.
  for (const char* name : {"cache\\Cookie", "cache\\cookie.txt", "cache\\MyCookie", "cache\\x"}) {
    tree.File(name, "x");
  }
  Win32FileSystem fs;
  EXPECT_TRUE(fs.AnyFileMatches(tree.Path("cache\\Cookie*.*")));
  EXPECT_TRUE(fs.DeleteFiles(tree.Path("cache\\Cookie*.*")));
  EXPECT_FALSE(tree.Exists("cache\\Cookie"));
  EXPECT_FALSE(tree.Exists("cache\\cookie.txt"));
  EXPECT_TRUE(tree.Exists("cache\\MyCookie"));
  EXPECT_TRUE(tree.Exists("cache\\Cookie dir\\Cookie.txt"));
  EXPECT_FALSE(fs.AnyFileMatches(tree.Path("cache\\Cookie*.*")));
  EXPECT_TRUE(fs.PathExists(tree.Path("cache\\Cookie*.*")));    // the folder matches
  EXPECT_FALSE(fs.DeleteFiles(tree.Path("cache\\Cookie*.*")));  // nothing left to match
  // A missing folder is an error, whereas a folder without a match only gives false, as just
  // above.
  ExpectFileError([&] { fs.DeleteFiles(tree.Path("none\\*.*")); }, 76, "Path not found",
                  tree.Path("none\\*.*"));
}

TEST(Win32Files, AReadOnlyFileIsNotDeleted) {
  WinScratch tree;
  tree.File("locked.txt", "x");
  ASSERT_TRUE(SetFileAttributesW(tree.LongPath("locked.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  Win32FileSystem fs;
  // The error names the file that could not be deleted, not the pattern. The scratch folder can
  // still be removed afterwards, since RemoveTree clears the read-only attribute.
  ExpectFileError([&] { fs.DeleteFiles(tree.Path("*.txt")); }, 70, "Permission denied",
                  tree.Path("locked.txt"));
  EXPECT_TRUE(tree.Exists("locked.txt"));
}

// A hard link to a file elsewhere, or a reparse point, put in PREFS.NEW's place once it is
// written: the rename refuses, and the file elsewhere keeps its content and attributes (a hidden
// prefs.js would otherwise hand its attribute on to it).
TEST(Win32Files, RenameRefusesAWorkFileSwappedForALinkToAFileElsewhere) {
  // The hard link comes first, then the symbolic one, each in a fresh folder so that neither round
  // sees what the other left.
  for (const bool hard : {true, false}) {
    WinScratch tree;
    tree.Mkdir("p");
    tree.Mkdir("elsewhere");
    tree.File("p\\prefs.js", "old");
    tree.File("elsewhere\\file", "kept");
    ASSERT_TRUE(SetFileAttributesW(tree.LongPath("p\\prefs.js").c_str(), FILE_ATTRIBUTE_HIDDEN));
    Win32FileSystem fs;
    fs.OpenTextFile(tree.Path("p\\PREFS.NEW"), OpenMode::Output, 2);
    fs.WriteTextLine(2, "new");
    fs.CloseTextFile(2);
    // The link is made under a name of its own and then moved over PREFS.NEW, because neither kind
    // can be created where a file already exists.
    const std::wstring planted = tree.LongPath("p\\planted");
    const std::wstring target = tree.LongPath("elsewhere\\file");
    const bool made = hard ? CreateHardLinkW(planted.c_str(), target.c_str(), nullptr)
                           : MakeWindowsSymlink(planted, target, 0);
    // Wine makes hard links; symbolic links only where its version does (Wine 8 reports one made
    // and makes none).
    const bool there = made && GetFileAttributesW(planted.c_str()) != INVALID_FILE_ATTRIBUTES;
    // Without hard links the whole test is skipped in its first round; missing symbolic links only
    // leave out the second.
    if (!there && hard) GTEST_SKIP() << "no hard links here";
    if (!there) continue;
    // The move takes the link itself, not the file it leads to, so "elsewhere\file" stays where it
    // is.
    ASSERT_TRUE(MoveFileExW(planted.c_str(), tree.LongPath("p\\PREFS.NEW").c_str(),
                            MOVEFILE_REPLACE_EXISTING))
        << GetLastError();
    ExpectFileError([&] { fs.RenameFile(tree.Path("p\\PREFS.NEW"), tree.Path("p\\prefs.js")); }, 75,
                    "Path/File access error", tree.Path("p\\PREFS.NEW"));
    // The value of `hard` is added to the message to tell which round failed.
    EXPECT_EQ(tree.Read("elsewhere\\file"), "kept") << hard;
    // prefs.js is hidden, so this attribute on the file elsewhere would mean that the rename had
    // reached through the link.
    EXPECT_EQ(tree.Attributes("elsewhere\\file") & FILE_ATTRIBUTE_HIDDEN, 0u) << hard;
    EXPECT_EQ(tree.Read("p\\prefs.js"), "old") << hard;
  }
}

}  // namespace
}  // namespace sw::test
