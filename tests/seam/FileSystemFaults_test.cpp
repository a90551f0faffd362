// The write path of the Linux file layer over file systems that keep no owners or modes, that take
// a truncate or a write as done without doing it, and that ignore case: the behaviours of FAT and
// exFAT through FUSE, played by the seam of platform/linux/OsCalls.h.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "platform/RunTimeError.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/wine/WineRegistry.h"
#include "posix/registry/RegFixture.h"
#include "seam/OsFaults.h"
#include "support/Rig.h"
#include "support/TempTree.h"

namespace sw::test {
namespace {

const std::string kOriginal =
    "// Preferences\r\n"
    "user_pref(\"browser.url_history.URL_3\", \"http://a.example/\");\r\n"
    "user_pref(\"browser.cache.disk.capacity\", 7680);\r\n";
const std::string kRewritten =
    "// Preferences\r\n"
    "user_pref(\"browser.url_history.URL_1\", \"\");\r\n"
    "user_pref(\"browser.cache.disk.capacity\", 7680);\r\n";
// Longer than the original: a work file left by an earlier run, and an older backup.
const std::string kLeftBefore(4 * kOriginal.size(), 'o');

// The temporary folder is on a file system that keeps no owners or modes (TMPDIR on a FAT disk):
// the seam's faults cannot be told from the file system's own answers there.
constexpr const char* kKeepsNoModes = "the temporary folder's file system keeps no owners or modes";

class SeamTest : public testing::Test {
 protected:
  void SetUp() override { ResetOsFaults(); }
  void TearDown() override { ResetOsFaults(); }

  // The names in the profile folder.
  std::set<std::string> Names(const std::string& dir) const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(tree.Path(dir))) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  TempTree tree;
};

struct FaultCase {
  const char* name;
  OsFaults faults;
  bool othersFiles = false;  // prefs.js belongs to another user (root only), so owners are given
  bool leftBefore = false;   // a longer PREFS.NEW and PREFS.BAK are there from an earlier run
  bool succeeds = true;      // else the step fails safe with run-time error 75
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class KillHistoryFaultTest : public SeamTest, public testing::WithParamInterface<FaultCase> {};

// The step goes on where the file system keeps less than asked, and writes the files as it
// allows; where it reports what it did not do, the step fails, the original stays and no success
// is shown. Either way no PREFS.NEW is left.
TEST_P(KillHistoryFaultTest, RewritesOrFailsSafe) {
  const FaultCase& c = GetParam();
  if (c.othersFiles && geteuid() != 0) GTEST_SKIP() << "needs root to give prefs.js away";
  tree.File("root/p/prefs.js", kOriginal);
  // Readable by all, so that the rewritten file has a mode to be given.
  if (chmod(tree.Path("root/p/prefs.js").c_str(), 0644) != 0) GTEST_SKIP() << kKeepsNoModes;
  if (c.othersFiles && chown(tree.Path("root/p/prefs.js").c_str(), 4321, 4321) != 0) {
    GTEST_SKIP() << kKeepsNoModes;
  }
  if (c.leftBefore) {
    tree.File("root/p/PREFS.NEW", kLeftBefore);
    tree.File("root/p/PREFS.BAK", kLeftBefore);
  }
  Rig rig;
  rig.ChooseRoot(tree.Dir() + "root/");
  Faults() = c.faults;
  std::optional<long> error;
  try {
    rig.main.cmdKillNS_Click();
  } catch (const RunTimeError& e) {
    error = e.Number();
  }
  ResetOsFaults();
  EXPECT_FALSE(tree.Exists("root/p/PREFS.NEW"));
  if (c.succeeds) {
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(tree.Read("root/p/prefs.js"), kRewritten);
    EXPECT_EQ(tree.Read("root/p/PREFS.BAK"), kOriginal);
    ASSERT_EQ(MessagesAndPrompts(rig.log).size(), 2u);
    EXPECT_EQ(MessagesAndPrompts(rig.log)[1].caption, "Successful!");
  } else {
    EXPECT_EQ(error, err::kPathFileAccessError);
    EXPECT_EQ(tree.Read("root/p/prefs.js"), kOriginal);
    EXPECT_EQ(MessagesAndPrompts(rig.log).size(), 1u);  // the prompt, and no success
  }
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, KillHistoryFaultTest,
    testing::Values(FaultCase{"ChmodNotImplemented", {.chmodError = ENOSYS}},
                    FaultCase{"ChmodNotSupported", {.chmodError = EOPNOTSUPP}},
                    FaultCase{"ChmodInvalid", {.chmodError = EINVAL}},
                    FaultCase{"ChmodIgnored", {.chmodIgnored = true}, false, true},
                    FaultCase{"ChownNotImplemented", {.chownError = ENOSYS}, true},
                    FaultCase{"ChownInvalid", {.chownError = EINVAL}, true},
                    FaultCase{"NoOwnersOverLeftFiles",
                              {.chmodError = ENOSYS, .chownError = ENOSYS},
                              true,
                              true},
                    FaultCase{"LeftFilesOnFuse", {.looksFuse = true}, false, true},
                    FaultCase{"GrowthLost", {.growthLost = true}, false, false, false},
                    FaultCase{"GrowthLostOverLeftFiles", {.growthLost = true}, false, true, false},
                    FaultCase{"FirstByteLostOnFuse",
                              {.firstByteLost = true, .looksFuse = true},
                              false,
                              false,
                              false}),
    [](const auto& info) { return std::string(info.param.name); });

// A rename onto a name spelt in other letters, on a file system that ignores case, keeps the
// spelling the folder lists, for the file replaced, the older backup and the work file left by an
// earlier run; each is looked at again by the spelling it was made in, as such a driver numbers a
// file by the spelling asked for.
TEST_F(SeamTest, IgnoringCaseKeepsTheListedSpelling) {
  tree.File("p/PREFS.JS", kOriginal);
  tree.File("p/prefs.bak", kLeftBefore);
  tree.File("p/prefs.new", kLeftBefore);
  const std::string P = tree.Dir() + "p/";
  Faults().ignoresCase = true;
  Faults().numbersBySpelling = true;
  LinuxFileSystem fs;
  fs.OpenTextFile(P + "prefs.js", OpenMode::Input, 1);
  fs.OpenTextFile(P + "PREFS.NEW", OpenMode::Output, 2);
  while (!fs.AtEndOfFile(1)) fs.WriteTextLine(2, fs.ReadTextLine(1) + "!");
  fs.CloseTextFile(1);
  fs.CloseTextFile(2);
  fs.CopyFileTo(P + "prefs.js", P + "PREFS.BAK");
  fs.RenameFile(P + "PREFS.NEW", P + "prefs.js");
  ResetOsFaults();
  EXPECT_EQ(Names("p"), (std::set<std::string>{"PREFS.JS", "prefs.bak"}));
  EXPECT_EQ(tree.Read("p/prefs.bak"), kOriginal);
}

// The same for an older backup named in other letters: the fresh file that takes its place takes
// the spelling the folder lists.
TEST_F(SeamTest, FreshBackupKeepsTheListedSpelling) {
  tree.File("p/PREFS.JS", kOriginal);
  tree.File("p/prefs.bak", kLeftBefore);
  const std::string P = tree.Dir() + "p/";
  Faults().ignoresCase = true;
  LinuxFileSystem fs;
  fs.CopyFileTo(P + "PREFS.JS", P + "PREFS.BAK");
  ResetOsFaults();
  EXPECT_EQ(Names("p"), (std::set<std::string>{"PREFS.JS", "prefs.bak"}));
  EXPECT_EQ(tree.Read("p/prefs.bak"), kOriginal);
}

struct RegCase {
  const char* name;
  OsFaults faults;
  bool deleted;
};

void PrintTo(const RegCase& c, std::ostream* os) { *os << c.name; }

class UserRegFaultTest : public SeamTest, public testing::WithParamInterface<RegCase> {};

// The edited user.reg goes in where the file system keeps no owners or modes; where it stores
// less than was written the edit is refused, user.reg stays as it was, and no temporary is left.
TEST_P(UserRegFaultTest, EditsOrRefuses) {
  const RegCase& c = GetParam();
  tree.File("prefix/user.reg", kUserRegWithKey);
  if (chmod(tree.Path("prefix/user.reg").c_str(), 0644) != 0) GTEST_SKIP() << kKeepsNoModes;
  WineRegistry registry{tree.Root().string() + "/prefix", WineRegistry::NoWine()};
  Faults() = c.faults;
  const std::vector<Event> shown = DeleteThroughRegApi(registry);
  ResetOsFaults();
  EXPECT_EQ(shown, std::vector<Event>{c.deleted ? DeletedMessage() : RefusedMessage()});
  EXPECT_EQ(tree.Read("prefix/user.reg"), c.deleted ? kUserRegWithoutKey : kUserRegWithKey);
  EXPECT_EQ(Names("prefix"), std::set<std::string>{"user.reg"});
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, UserRegFaultTest,
    testing::Values(RegCase{"ChmodNotImplemented", {.chmodError = ENOSYS}, true},
                    RegCase{"ChmodNotSupported", {.chmodError = ENOTSUP}, true},
                    RegCase{"ChmodIgnored", {.chmodIgnored = true}, true},
                    RegCase{"GrowthLost", {.growthLost = true}, false},
                    RegCase{
                        "FirstByteLostOnFuse", {.firstByteLost = true, .looksFuse = true}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sw::test
