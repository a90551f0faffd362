#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "support/PlatformTestUtil.h"
#include "support/RealPlatform.h"
#include "support/TempTree.h"

namespace sw::test {
namespace {

struct ErrorCase {
  const char* label;
  std::function<void(IFileSystem&, const std::string& dir)> action;
  long number;
  const char* text;
  std::string named;          // the path in the description, relative to the tree
  bool needsNonRoot = false;  // permission bits do not stop root
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.label; }

class FileErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(FileErrors, RaiseTheNumberedErrorNamingThePath) {
  const ErrorCase& c = GetParam();
  if (c.needsNonRoot && geteuid() == 0) GTEST_SKIP() << "root is not stopped by permission bits";
  TempTree tree;
  tree.File("p/prefs.js", "x");
  tree.File("p/Sub/keep", "x");
  tree.File("locked/prefs.js", "x");
  chmod(tree.Path("locked/prefs.js").c_str(), 0);
  chmod(tree.Path("locked").c_str(), 0555);
  RealFileSystem files;
  ExpectFileError([&] { c.action(files, tree.Dir()); }, c.number, c.text, tree.Dir() + c.named);
}

const std::string kLongName(300, 'n');

INSTANTIATE_TEST_SUITE_P(
    Cases, FileErrors,
    ::testing::Values(
        ErrorCase{"ReadMissingFile",
                  [](IFileSystem& f, const std::string& d) {
                    f.OpenTextFile(d + "p/missing.js", OpenMode::Input, 1);
                  },
                  53, "File not found", "p/missing.js"},
        ErrorCase{"ReadInMissingDirectory",
                  [](IFileSystem& f, const std::string& d) {
                    f.OpenTextFile(d + "gone/prefs.js", OpenMode::Input, 1);
                  },
                  76, "Path not found", "gone/prefs.js"},
        ErrorCase{"WriteInMissingDirectory",
                  [](IFileSystem& f, const std::string& d) {
                    f.OpenTextFile(d + "gone/PREFS.NEW", OpenMode::Output, 2);
                  },
                  76, "Path not found", "gone/PREFS.NEW"},
        ErrorCase{"FileUsedAsDirectory",
                  [](IFileSystem& f, const std::string& d) {
                    f.OpenTextFile(d + "p/prefs.js/x", OpenMode::Input, 1);
                  },
                  75, "Path/File access error", "p/prefs.js/x"},
        ErrorCase{"NameTooLong",
                  [](IFileSystem& f, const std::string& d) {
                    f.OpenTextFile(d + "p/" + kLongName, OpenMode::Input, 1);
                  },
                  75, "Path/File access error", "p/" + kLongName},
        ErrorCase{"CopyMissingSource",
                  [](IFileSystem& f, const std::string& d) {
                    f.CopyFileTo(d + "p/missing.js", d + "p/PREFS.BAK");
                  },
                  53, "File not found", "p/missing.js"},
        ErrorCase{"CopyIntoMissingDirectory",
                  [](IFileSystem& f, const std::string& d) {
                    f.CopyFileTo(d + "p/prefs.js", d + "gone/PREFS.BAK");
                  },
                  76, "Path not found", "gone/PREFS.BAK"},
        ErrorCase{"RenameMissingFile",
                  [](IFileSystem& f, const std::string& d) {
                    f.RenameFile(d + "p/PREFS.NEW", d + "p/prefs.js");
                  },
                  53, "File not found", "p/PREFS.NEW"},
        ErrorCase{"RenameOntoADirectory",
                  [](IFileSystem& f, const std::string& d) {
                    f.RenameFile(d + "p/prefs.js", d + "p/Sub");
                  },
                  75, "Path/File access error", "p/Sub"},
        ErrorCase{"DeleteInMissingDirectory",
                  [](IFileSystem& f, const std::string& d) { f.DeleteFiles(d + "gone/*.*"); }, 76,
                  "Path not found", "gone/*.*"},
        ErrorCase{"ReadUnreadableFile",
                  [](IFileSystem& f, const std::string& d) {
                    f.OpenTextFile(d + "locked/prefs.js", OpenMode::Input, 1);
                  },
                  70, "Permission denied", "locked/prefs.js", true},
        ErrorCase{"CreateInReadOnlyDirectory",
                  [](IFileSystem& f, const std::string& d) {
                    f.OpenTextFile(d + "locked/PREFS.NEW", OpenMode::Output, 2);
                  },
                  70, "Permission denied", "locked/PREFS.NEW", true},
        ErrorCase{"DeleteInReadOnlyDirectory",
                  [](IFileSystem& f, const std::string& d) { f.DeleteFiles(d + "locked/*.*"); }, 70,
                  "Permission denied", "locked/prefs.js", true}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace sw::test
