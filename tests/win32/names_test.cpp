// Names outside ASCII and paths beyond MAX_PATH reach Windows whole; what Windows cannot take is
// refused with a run-time error naming it, never turned into a '?' wildcard.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32FindApi.h"
#include "support/PlatformTestUtil.h"
#include "win32/WinScratch.h"

namespace sw::test {
namespace {

using Names = std::vector<std::string>;

// UTF-8 bytes written as escapes, so the source file's encoding cannot change them. The three
// names cover characters of two, three and four bytes.
const std::string kAccented = "caf\xC3\xA9";               // café
const std::string kJapanese = "\xE6\x97\xA5\xE6\x9C\xAC";  // 日本
const std::string kEmoji = "\xF0\x9F\x98\x80";             // U+1F600, a surrogate pair in UTF-16

TEST(Win32Names, NonAsciiNamesGoThroughEveryServiceUnchanged) {
  WinScratch tree;
  Win32FileSystem fs;
  Win32FindApi find;
  for (const std::string& name : {kAccented, kJapanese, kEmoji}) {
    const std::string dir = name + " profile";
    tree.Mkdir(dir);
    const std::string prefs = tree.Path(dir + "\\" + name + ".js");
    fs.OpenTextFile(prefs, OpenMode::Output, 1);
    fs.WriteTextLine(1, "user_pref(\"" + name + "\");");
    fs.CloseTextFile(1);
    // WriteTextLine ends the line with CR LF, and the name inside the text keeps its UTF-8 bytes
    // too.
    EXPECT_EQ(tree.Read(dir + "\\" + name + ".js"), "user_pref(\"" + name + "\");\r\n");
    EXPECT_EQ(FindNames(find, tree.Path(dir + "\\*.js")), (Names{name + ".js"}));
    fs.CopyFileTo(prefs, tree.Path(dir + "\\" + name + ".bak"));
    fs.RenameFile(tree.Path(dir + "\\" + name + ".bak"), tree.Path(dir + "\\" + name + ".new"));
    EXPECT_TRUE(fs.PathExists(tree.Path(dir + "\\" + name + ".new")));
    // By now the copy has become ".new", so this pattern has two files to take, ".js" and ".new";
    // the listing after it shows that both went.
    fs.DeleteFiles(tree.Path(dir + "\\" + name + "*.*"));
    EXPECT_EQ(FindNames(find, tree.Path(dir + "\\*.*")), (Names{".", ".."}));
  }
  // The order follows the first characters: 'c', then U+65E5, then the emoji, whose first UTF-16
  // unit is 0xD83D.
  EXPECT_EQ(FindNames(find, tree.Path("*profile")),
            (Names{kAccented + " profile", kJapanese + " profile", kEmoji + " profile"}));
}

TEST(Win32Names, BytesThatAreNotUtf8AreARunTimeErrorNamingThePath) {
  WinScratch tree;
  tree.File("cafx.js");  // what "caf?.js", a lossy form of the name, would match
  tree.File("cafe.js");
  Win32FileSystem fs;
  Win32FindApi find;
  // 0xE9 opens a three-byte UTF-8 sequence, but '.' follows it, so the path has no UTF-16 form.
  const std::string bad = tree.Path("caf\xE9.js");
  ExpectFileError([&] { fs.DeleteFiles(bad); }, 52, "Bad file name or number", bad);
  ExpectFileError([&] { fs.OpenTextFile(bad, OpenMode::Output, 1); }, 52, "Bad file name or number",
                  bad);
  // The source is valid here, so the error must name the destination.
  ExpectFileError([&] { fs.CopyFileTo(tree.Path("cafe.js"), bad); }, 52, "Bad file name or number",
                  bad);
  FindData data;
  ExpectFileError([&] { find.FirstEntry(bad, data); }, 52, "Bad file name or number", bad);
  EXPECT_TRUE(tree.Exists("cafe.js"));
}

TEST(Win32Names, AStoredNameThatIsNotUnicodeIsNamedInTheError) {
  WinScratch tree;
  // A lone high surrogate: NTFS stores it, UTF-8 has no form for it.
  const std::wstring lone = std::wstring(L"x") + static_cast<wchar_t>(0xD800) + L".js";
  // The name is appended as wide text because the helpers take UTF-8, which cannot spell it.
  HANDLE file = CreateFileW((tree.LongPath("") + lone).c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_NEW, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) GTEST_SKIP() << "this file system takes no such name";
  // The handle shares nothing, so it must be closed before others open or delete the file.
  CloseHandle(file);
  Win32FindApi find;
  FindData data;
  const RunTimeError error = CaughtError([&] { find.FirstEntry(tree.Path("*.js"), data); });
  EXPECT_EQ(error.Number(), 52);
  // The error names the stored file rather than the pattern asked for, with U+FFFD (EF BF BD) in
  // place of the surrogate.
  EXPECT_EQ(error.Description(), "Bad file name or number: " + tree.Dir() + "x\xEF\xBF\xBD.js");
  DeleteFileW((tree.LongPath("") + lone).c_str());
}

TEST(Win32Names, PathsBeyondMaxPathWork) {
  WinScratch tree;
  std::string relative;
  for (int i = 0; i < 6; ++i) {
    relative += std::string(60, static_cast<char>('a' + i)) + kJapanese;
    // Each folder is made before its separator is added, as the next level needs its parent to
    // exist.
    tree.Mkdir(relative);
    relative += "\\";
  }
  const std::string dir = tree.Path(relative);
  // size() counts bytes: each level is 60 letters, 6 bytes of Japanese and a separator, so six
  // levels give 402. In UTF-16 that is 6 * 63 = 378 units, still beyond MAX_PATH (260).
  ASSERT_GT(dir.size(), 400u);
  Win32FileSystem fs;
  Win32FindApi find;
  fs.OpenTextFile(dir + "prefs.js", OpenMode::Output, 1);
  fs.WriteTextLine(1, "deep");
  fs.CloseTextFile(1);
  fs.CopyFileTo(dir + "prefs.js", dir + "PREFS.BAK");
  fs.RenameFile(dir + "PREFS.BAK", dir + "PREFS.OLD");
  EXPECT_EQ(FindNames(find, dir + "*.*"), (Names{".", "..", "prefs.js", "PREFS.OLD"}));
  FindData data;
  const FindHandle handle = find.FirstEntry(dir + "prefs.js", data);
  ASSERT_NE(handle, kInvalidFindHandle);
  EXPECT_TRUE(find.EntryDetails(handle, data));
  // "deep" and its CR LF make 6 bytes.
  EXPECT_EQ(data.nFileSizeLow, 6u);
  find.CloseSearch(handle);
  // Case is ignored, so this takes "prefs.js" as well as "PREFS.OLD". The "." and ".." entries
  // that remain do not count as files in the check below.
  fs.DeleteFiles(dir + "PREFS.*");
  EXPECT_FALSE(fs.AnyFileMatches(dir + "*.*"));
}

TEST(Win32Names, PathsLongerThanWindowsTakesAreRefusedCleanly) {
  WinScratch tree;
  // 33000 characters exceed the roughly 32767 that Windows takes even in its long path form.
  const std::string tooLong = tree.Dir() + std::string(33000, 'x') + "\\prefs.js";
  Win32FileSystem fs;
  Win32FindApi find;
  ExpectFileError([&] { fs.OpenTextFile(tooLong, OpenMode::Output, 1); }, 75,
                  "Path/File access error", tooLong);
  ExpectFileError([&] { fs.DeleteFiles(tooLong); }, 75, "Path/File access error", tooLong);
  ExpectFileError([&] { fs.RenameFile(tooLong, tree.Path("x")); }, 75, "Path/File access error",
                  tooLong);
  // Calls that only look answer "not there" for such a path, while those that would change or open
  // something raise 75.
  EXPECT_FALSE(fs.PathExists(tooLong));
  FindData data;
  EXPECT_EQ(find.FirstEntry(tooLong, data), kInvalidFindHandle);
}

}  // namespace
}  // namespace sw::test
