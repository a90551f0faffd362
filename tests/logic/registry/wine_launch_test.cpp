// Deleting the typed-URL key through a wine launcher: a script standing in for wine records how it
// was started.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "logic/registry/RegFixture.h"
#include "logic/registry/ScopedEnv.h"
#include "platform/wine/Spawn.h"
#include "platform/wine/WineRegistry.h"
#include "support/TempTree.h"

namespace sw::test {
namespace {

const char* const kFakeWineBody = R"(PATH=/usr/bin:/bin
in=$(readlink /proc/$$/fd/0); out=$(readlink /proc/$$/fd/1); err=$(readlink /proc/$$/fd/2)
inherited=no; [ -e /proc/$$/fd/$fd ] && inherited=yes
{
  for a in "$@"; do printf 'arg=%s\n' "$a"; done
  printf 'WINEPREFIX=%s\nWINEDEBUG=%s\n' "$WINEPREFIX" "$WINEDEBUG"
  printf 'stdio=%s %s %s\ninherited=%s\n' "$in" "$out" "$err" "$inherited"
} > "$record"
exit $code
)";

class WineLaunchTest : public testing::Test {
 protected:
  void SetUp() override {
    // A descriptor of ours without close-on-exec, like a test runner's pipe.
    ASSERT_EQ(pipe(pipe_), 0);
    tree.File("prefix/user.reg", kUserRegWithKey);
  }
  void TearDown() override {
    close(pipe_[0]);
    close(pipe_[1]);
  }

  // Writes an executable "wine" into dir (below the tree) that records its arguments, environment
  // and descriptors in the tree's "record" and exits with exitCode.
  std::string FakeWine(const std::string& dir, int exitCode) const {
    tree.File(dir + "/wine",
              "#!/bin/sh\nfd=" + std::to_string(pipe_[1]) + "; record='" + tree.Root().string() +
                  "/record'; code=" + std::to_string(exitCode) + "\n" + kFakeWineBody);
    const std::string path = tree.Root().string() + "/" + dir + "/wine";
    chmod(path.c_str(), 0755);
    return path;
  }

  std::string ExpectedRecord() const {
    return "arg=reg\narg=delete\narg=HKEY_CURRENT_USER\\" + kTypedUrlsKey + "\narg=/f\n" +
           "WINEPREFIX=" + prefix + "\nWINEDEBUG=-all\n" +
           "stdio=/dev/null /dev/null /dev/null\ninherited=no\n";
  }

  TempTree tree;
  const std::string prefix = tree.Root().string() + "/prefix";
  int pipe_[2] = {-1, -1};
};

TEST_F(WineLaunchTest, RunsRegDeleteWithArgumentVectorPrefixAndDetachedStdio) {
  // Our own settings must not reach Wine's run.
  ScopedEnv otherPrefix("WINEPREFIX", tree.Root().string() + "/other");
  ScopedEnv debug("WINEDEBUG", "+all");
  WineRegistry registry(prefix, FakeWine("bin", 0));

  EXPECT_EQ(DeleteThroughRegApi(registry), std::vector<Event>{DeletedMessage()});
  EXPECT_EQ(tree.Read("record"), ExpectedRecord());
  EXPECT_EQ(tree.Read("prefix/user.reg"), kUserRegWithKey);  // Wine's business, not ours
}

TEST_F(WineLaunchTest, FailingRegDeleteIsRefused) {
  WineRegistry registry(prefix, FakeWine("bin", 1));
  EXPECT_EQ(DeleteThroughRegApi(registry), std::vector<Event>{RefusedMessage()});
  EXPECT_TRUE(tree.Exists("record"));

  // A launcher that cannot be started is a refusal as well.
  WineRegistry missing(prefix, tree.Root().string() + "/no-such-wine");
  EXPECT_EQ(DeleteThroughRegApi(missing), std::vector<Event>{RefusedMessage()});
  EXPECT_EQ(tree.Read("prefix/user.reg"), kUserRegWithKey);
}

TEST_F(WineLaunchTest, WineNeverRunsWhereItWouldMakeAPrefix) {
  const std::string wine = FakeWine("bin", 0);
  struct Case {
    const char* name;
    std::string prefix;
  } cases[] = {{"no prefix directory", tree.Root().string() + "/missing"},
               {"prefix without user.reg", tree.Root().string() + "/empty-prefix"}};
  tree.Mkdir("empty-prefix");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WineRegistry registry(c.prefix, wine);
    EXPECT_EQ(DeleteThroughRegApi(registry), std::vector<Event>{RefusedMessage()});
    EXPECT_FALSE(tree.Exists("record"));
  }
  EXPECT_FALSE(tree.Exists("missing"));
  EXPECT_TRUE(Snapshot(tree.Path("empty-prefix")).empty());
}

TEST_F(WineLaunchTest, OnlyKeysBelowTheCurrentUserReachWine) {
  WineRegistry registry(prefix, FakeWine("bin", 0));
  EXPECT_NE(registry.DeleteKey(0x80000002u, kTypedUrlsKey), 0);  // HKEY_LOCAL_MACHINE
  // Each of these would name more than the key: all of HKEY_CURRENT_USER, or (cut at the NUL on
  // its way to Wine) all of Software.
  for (const std::string& bad :
       {std::string(), std::string("\\"), kTypedUrlsKey + "\\", "\\" + kTypedUrlsKey,
        std::string("Software\\\\Microsoft"), std::string("Software\0\\Microsoft", 19)}) {
    SCOPED_TRACE(bad);
    EXPECT_NE(registry.DeleteKey(kHkeyCurrentUser, bad), 0);
  }
  EXPECT_FALSE(tree.Exists("record"));
}

TEST_F(WineLaunchTest, WineOnThePathIsUsed) {
  const std::string wine = FakeWine("bin", 0);
  ScopedEnv path("PATH", tree.Root().string() + "/nothing:" + tree.Root().string() + "/bin");
  WineRegistry registry(prefix);
  EXPECT_EQ(DeleteThroughRegApi(registry), std::vector<Event>{DeletedMessage()});
  EXPECT_EQ(tree.Read("record"), ExpectedRecord());
}

TEST_F(WineLaunchTest, WithoutWineOnThePathUserRegIsEdited) {
  ScopedEnv path("PATH", tree.Root().string() + "/nothing");
  WineRegistry registry(prefix);
  EXPECT_EQ(DeleteThroughRegApi(registry), std::vector<Event>{DeletedMessage()});
  EXPECT_EQ(tree.Read("prefix/user.reg"), kUserRegWithoutKey);
}

TEST_F(WineLaunchTest, PathSearchSkipsRelativeEntriesAndNonExecutables) {
  FakeWine("cwd", 0);
  FakeWine("cwd/rel", 0);
  tree.File("noexec/wine", "#!/bin/sh\n");
  const std::string found = FakeWine("bin", 0);
  const std::string oldCwd = std::filesystem::current_path().string();
  std::filesystem::current_path(tree.Path("cwd"));
  // Empty and relative entries would let the working directory supply the program.
  ScopedEnv path("PATH",
                 ":rel:.:" + tree.Root().string() + "/noexec:" + tree.Root().string() + "/bin");
  const std::string result = wine::FindOnPath("wine");
  std::filesystem::current_path(oldCwd);
  EXPECT_EQ(result, found);
}

}  // namespace
}  // namespace sw::test
