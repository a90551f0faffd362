#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/wine/WinePrefix.h"
#include "posix/registry/ScopedEnv.h"
#include "support/TempTree.h"

namespace sw::wine {
namespace {

using test::ScopedEnv;
using test::TempTree;
namespace fs = std::filesystem;

// Where the prefix comes from. Paths starting with '@' are taken below the test's tree.
struct PrefixCase {
  std::string name;
  std::optional<std::string> winePrefix;
  std::optional<std::string> home;
  std::optional<std::string> expected;  // below the tree; nullopt: no prefix
};

std::ostream& operator<<(std::ostream& os, const PrefixCase& c) { return os << c.name; }

class PrefixDirTest : public testing::TestWithParam<PrefixCase> {
 protected:
  TempTree tree;
  std::optional<std::string> Under(const std::optional<std::string>& p) const {
    if (!p || p->empty() || (*p)[0] != '@') return p;
    return tree.Root().string() + "/" + p->substr(1);
  }
};

TEST_P(PrefixDirTest, FindsAnExistingPrefixAndCreatesNone) {
  const PrefixCase& c = GetParam();
  tree.Mkdir("env-prefix");
  tree.Mkdir("home/.wine");
  tree.Mkdir("bare-home");
  tree.File("plain-file");
  ScopedEnv prefix("WINEPREFIX", Under(c.winePrefix));
  ScopedEnv home("HOME", Under(c.home));

  EXPECT_EQ(PrefixDir(), Under(c.expected));
  EXPECT_FALSE(tree.Exists("missing"));
  EXPECT_FALSE(tree.Exists("bare-home/.wine"));
}

const PrefixCase kPrefixCases[] = {
    {"WinePrefixSet", "@env-prefix", "@home", "@env-prefix"},
    {"WinePrefixTrailingSlash", "@env-prefix/", "@home", "@env-prefix"},
    {"WinePrefixMissingIsNoPrefix", "@missing", "@home", std::nullopt},
    {"WinePrefixAFileIsNoPrefix", "@plain-file", "@home", std::nullopt},
    {"WinePrefixRelativeIsNoPrefix", "env-prefix", "@home", std::nullopt},
    {"WinePrefixEmptyTakesHome", "", "@home", "@home/.wine"},
    {"WinePrefixUnsetTakesHome", std::nullopt, "@home", "@home/.wine"},
    {"HomeWithoutDotWine", std::nullopt, "@bare-home", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Environments, PrefixDirTest, testing::ValuesIn(kPrefixCases),
                         [](const auto& info) { return info.param.name; });

struct DosCase {
  std::string name;
  std::vector<std::string> dirs;  // below the prefix
  bool driveLink;                 // dosdevices/c: -> ../drive_c
  std::string dosPath;
  std::optional<std::string> expected;  // below the prefix; nullopt: not resolved ("")
};

std::ostream& operator<<(std::ostream& os, const DosCase& c) { return os << c.name; }

class ResolveDosPathTest : public testing::TestWithParam<DosCase> {};

TEST_P(ResolveDosPathTest, ResolvesThroughTheDriveLink) {
  const DosCase& c = GetParam();
  TempTree tree;
  const std::string prefix = tree.Root().string() + "/prefix";
  tree.Mkdir("prefix/dosdevices");
  for (const std::string& d : c.dirs) tree.Mkdir("prefix/" + d);
  if (c.driveLink) fs::create_directory_symlink("../drive_c", prefix + "/dosdevices/c:");
  ScopedEnv env("WINEPREFIX", prefix);

  EXPECT_EQ(ResolveDosPath(c.dosPath), c.expected ? prefix + "/" + *c.expected : "");
}

const DosCase kDosCases[] = {
    {"DriveRoot", {"drive_c"}, true, "c:\\", "dosdevices/c:/"},
    {"DriveLetterInCapitals", {"drive_c"}, true, "C:\\", "dosdevices/c:/"},
    {"ProgramFiles",
     {"drive_c/Program Files"},
     true,
     "c:\\Program Files",
     "dosdevices/c:/Program Files"},
    {"ComponentInOtherCase",
     {"drive_c/program files"},
     true,
     "c:\\Program Files",
     "dosdevices/c:/program files"},
    {"ExactNameWinsOverOtherCase",
     {"drive_c/Program Files", "drive_c/PROGRAM FILES"},
     true,
     "c:\\PROGRAM FILES",
     "dosdevices/c:/PROGRAM FILES"},
    {"MissingComponent", {"drive_c"}, true, "c:\\Program Files", std::nullopt},
    {"NoDriveLink", {"drive_c/Program Files"}, false, "c:\\Program Files", std::nullopt},
    {"OtherDrive", {"drive_c"}, true, "d:\\", std::nullopt},
    {"DotDotRefused", {"drive_c"}, true, "c:\\..", std::nullopt},
    {"DriveRelativeRefused", {"drive_c/Program Files"}, true, "c:Program Files", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Paths, ResolveDosPathTest, testing::ValuesIn(kDosCases),
                         [](const auto& info) { return info.param.name; });

TEST(ResolveDosPath, WithoutPrefixResolvesNothing) {
  TempTree tree;
  ScopedEnv env("WINEPREFIX", tree.Root().string() + "/no-prefix");
  EXPECT_EQ(ResolveDosPath("c:\\"), "");
  EXPECT_FALSE(tree.Exists("no-prefix"));
}

}  // namespace
}  // namespace sw::wine
