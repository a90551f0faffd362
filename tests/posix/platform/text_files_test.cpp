/*
 * Exercises numbered text files on a real file system: how bytes are split into lines, how lines
 * are written out, and which errors misuse raises. OpenTextFile binds a number to a file until
 * CloseTextFile frees it, and AtEndOfFile has to be asked before a read, since reading past the
 * last line is an error. The TextLines cases run a read and a write-back over awkward contents,
 * while the TextFiles tests cover truncation, lookup without case, refused kinds of file and error
 * numbers.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/common/TextFile.h"
#include "support/PlatformTestUtil.h"
#include "support/RealPlatform.h"
#include "support/TempTree.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Needs number 1 to be free in files and frees it again before returning. The end is tested before
// the first read, so an empty file gives no lines instead of an error.
Lines ReadAll(IFileSystem& files, const std::string& path) {
  Lines lines;
  files.OpenTextFile(path, OpenMode::Input, 1);
  while (!files.AtEndOfFile(1)) lines.push_back(files.ReadTextLine(1));
  files.CloseTextFile(1);
  return lines;
}

struct LineCase {
  const char* label;
  std::string content;
  Lines lines;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.label; }

class TextLines : public ::testing::TestWithParam<LineCase> {};

// The written file need not equal the one read: each line gets CR LF, whatever ended it before and
// even if nothing did. For example, "a\r\nb" is read as a and b and written as "a\r\nb\r\n".
TEST_P(TextLines, ReadComeBackByteForByteAndWriteBackWithCrLf) {
  TempTree tree;
  tree.File("prefs.js", GetParam().content);
  RealFileSystem files;
  const Lines lines = ReadAll(files, tree.Dir() + "prefs.js");
  EXPECT_EQ(lines, GetParam().lines);

  files.OpenTextFile(tree.Dir() + "PREFS.NEW", OpenMode::Output, 2);
  std::string expected;
  for (const std::string& line : lines) {
    files.WriteTextLine(2, line);
    expected += line + "\r\n";
  }
  files.CloseTextFile(2);
  EXPECT_EQ(tree.Read("PREFS.NEW"), expected);
}

const std::string kBlock(kTextBufferSize - 1, 'x');  // a CR or LF after it ends a buffer

// kBlock is one byte shorter than the buffer, so in CrLfSplitByTheBuffer the CR is the buffer's
// last byte and the LF opens the next one; a reader that forgot the CR would report an extra empty
// line before "next". EmptyLinesKept splits into CR LF, LF, CR and CR LF, hence four empty lines.
// HighBytesAndNulUnchanged passes the lengths 9 and 6 because a plain literal would end at the
// NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextLines,
    ::testing::Values(LineCase{"EmptyFileHasNoLine", "", {}},
                      LineCase{"OneTerminatedLine", "a\r\n", {"a"}},
                      LineCase{"LastLineWithoutTerminator", "a\r\nb", {"a", "b"}},
                      LineCase{"LfCrLfAndLoneCrEndLines", "a\nb\r\nc\rd", {"a", "b", "c", "d"}},
                      LineCase{"EmptyLinesKept", "\r\n\n\r\r\n", {"", "", "", ""}},
                      LineCase{"LfCrIsTwoLineEnds", "a\n\rb", {"a", "", "b"}},
                      LineCase{"HighBytesAndNulUnchanged",
                               std::string("\xe9t\xe9\0\x80\xff\r\nz", 9),
                               {std::string("\xe9t\xe9\0\x80\xff", 6), "z"}},
                      LineCase{"CrLfSplitByTheBuffer", kBlock + "\r\nnext", {kBlock, "next"}},
                      LineCase{"LoneCrEndingTheBuffer", kBlock + "\rnext\r\n", {kBlock, "next"}},
                      LineCase{"CrEndingBufferAndFile", kBlock + "\r", {kBlock}},
                      LineCase{"LineLongerThanTheBuffer",
                               std::string(3 * kTextBufferSize, 'y') + "\r\nz",
                               {std::string(3 * kTextBufferSize, 'y'), "z"}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.label); });

class TextFiles : public ::testing::Test {
 protected:
  TempTree tree_;
  RealFileSystem files_;
  std::string Path(const std::string& relative) const { return tree_.Dir() + relative; }
};

// Opening for Output is enough to empty the file: the first round closes it without writing a
// line.
TEST_F(TextFiles, WritingEmptiesAnExistingFile) {
  tree_.File("PREFS.NEW", "old content\r\nmore\r\n");
  files_.OpenTextFile(Path("PREFS.NEW"), OpenMode::Output, 2);
  files_.CloseTextFile(2);
  EXPECT_EQ(tree_.Read("PREFS.NEW"), "");
  files_.OpenTextFile(Path("PREFS.NEW"), OpenMode::Output, 2);
  files_.WriteTextLine(2, "");
  files_.WriteTextLine(2, "short");
  files_.CloseTextFile(2);
  EXPECT_EQ(tree_.Read("PREFS.NEW"), "\r\nshort\r\n");
}

TEST_F(TextFiles, ReadAndWriteOpenAtOnceUnderTheirNumbers) {
  tree_.File("prefs.js", "one\ntwo\n");
  files_.OpenTextFile(Path("PREFS.JS"), OpenMode::Input, 1);  // found without regard to case
  files_.OpenTextFile(Path("PREFS.NEW"), OpenMode::Output, 2);
  while (!files_.AtEndOfFile(1)) files_.WriteTextLine(2, files_.ReadTextLine(1) + "!");
  files_.CloseTextFile(1);
  files_.CloseTextFile(2);
  EXPECT_EQ(tree_.Read("PREFS.NEW"), "one!\r\ntwo!\r\n");
  // Both numbers are free again.
  files_.OpenTextFile(Path("prefs.js"), OpenMode::Input, 1);
  // The same file may be open for Input under two numbers at once.
  files_.OpenTextFile(Path("prefs.js"), OpenMode::Input, 2);
  files_.CloseTextFile(1);
  files_.CloseTextFile(2);
}

// Output looks names up without case as well: PREFS.NEW opens the existing prefs.new, which keeps
// its spelling, and no second file appears.
TEST_F(TextFiles, OutputOverwritesAnExistingFileOfAnotherCase) {
  tree_.File("prefs.new", "stale");
  files_.OpenTextFile(Path("PREFS.NEW"), OpenMode::Output, 2);
  files_.WriteTextLine(2, "fresh");
  files_.CloseTextFile(2);
  EXPECT_EQ(tree_.Read("prefs.new"), "fresh\r\n");
  EXPECT_FALSE(tree_.Exists("PREFS.NEW"));
}

// Opening a FIFO normally blocks until its other end is opened, so a plain open here would hang
// the test instead of failing it.
TEST_F(TextFiles, SpecialFilesAndLinksAreRefusedWithoutWaiting) {
  ASSERT_EQ(mkfifo(tree_.Path("prefs.js").c_str(), 0600), 0);
  tree_.File("real.js", "content");
  fs::create_symlink(tree_.Path("real.js"), tree_.Path("link.js"));
  tree_.Mkdir("dir.js");
  for (const char* name : {"prefs.js", "link.js", "dir.js"}) {
    for (OpenMode mode : {OpenMode::Input, OpenMode::Output}) {
      // Each refusal has to leave number 1 free, otherwise the next of the six opens would fail
      // with 55 instead of 75.
      ExpectFileError([&] { files_.OpenTextFile(Path(name), mode, 1); }, 75,
                      "Path/File access error", Path(name));
    }
  }
  // An Output open that followed the link would have emptied this file.
  EXPECT_EQ(tree_.Read("real.js"), "content");
  EXPECT_TRUE(fs::is_symlink(tree_.Path("link.js")));
  // Nothing stayed open under the number.
  files_.OpenTextFile(Path("real.js"), OpenMode::Input, 1);
  files_.CloseTextFile(1);
}

TEST_F(TextFiles, MisuseOfNumbersIsANumberedError) {
  tree_.File("prefs.js", "only\r\n");
  ExpectFileError([&] { files_.ReadTextLine(1); }, 52, "Bad file name or number", "#1");
  ExpectFileError([&] { files_.AtEndOfFile(3); }, 52, "Bad file name or number", "#3");
  files_.OpenTextFile(Path("prefs.js"), OpenMode::Input, 1);
  // The error carries the path asked for, not the one already open under the number.
  ExpectFileError([&] { files_.OpenTextFile(Path("other.js"), OpenMode::Output, 1); }, 55,
                  "File already open", Path("other.js"));
  ExpectFileError([&] { files_.WriteTextLine(1, "x"); }, 54, "Bad file mode", Path("prefs.js"));
  // The refused open and the refused write leave number 1 on its file and at its first line.
  EXPECT_EQ(files_.ReadTextLine(1), "only");
  ExpectFileError([&] { files_.ReadTextLine(1); }, 62, "Input past end of file", Path("prefs.js"));
  files_.CloseTextFile(1);
  EXPECT_EQ(tree_.Read("prefs.js"), "only\r\n");
}

}  // namespace
}  // namespace sw::test
