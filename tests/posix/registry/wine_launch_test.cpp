// Which way the typed-URL key is deleted: Wine's "reg delete" only while a wineserver holds the
// prefix's registry, user.reg directly otherwise, nothing where Wine would have to build or update
// the prefix. A script standing in for wine records whether and how it was started.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/wine/Spawn.h"
#include "platform/wine/WineRegistry.h"
#include "platform/wine/WineServer.h"
#include "posix/registry/FakeWine.h"
#include "posix/registry/RegFixture.h"
#include "posix/registry/ScopedEnv.h"
#include "support/TempTree.h"

namespace sw::test {
namespace {

enum class Way { kWine, kUserReg, kRefused };

struct WayCase {
  std::string name;
  bool made;          // system.reg beside user.reg, as Wine makes a prefix
  std::string stamp;  // .update-timestamp of a made prefix
  int server;         // 0: none ever; 1: its directory left behind, lock free; 2: running
  bool wine;          // a wine launcher to run
  Way way;
};

std::ostream& operator<<(std::ostream& os, const WayCase& c) { return os << c.name; }

class DeletionWayTest : public testing::TestWithParam<WayCase> {};

TEST_P(DeletionWayTest, WineOnlyForARunningServerOfAMadeCurrentPrefix) {
  const WayCase& c = GetParam();
  TempTree tree;
  FakeWine wine(tree, 0);
  if (c.made) {
    wine.MakePrefix(kUserRegWithKey, c.stamp);
  } else {
    tree.File("prefix/user.reg", kUserRegWithKey);
  }
  if (c.server > 0) wine.Server(c.server == 2);
  ASSERT_EQ(wine::WineServerRunning(wine.Prefix()), c.server == 2);
  auto expected = Snapshot(tree.Root());
  // wine as the user has it: on the PATH, or not there at all.
  ScopedEnv path("PATH", tree.Root().string() + (c.wine ? "/bin" : "/nothing"));
  WineRegistry registry(wine.Prefix());

  const std::vector<Event> shown = DeleteThroughRegApi(registry);
  switch (c.way) {
    case Way::kWine:
      EXPECT_EQ(shown, std::vector<Event>{DeletedMessage()});
      EXPECT_EQ(wine.Record(), wine.ExpectedRecord(kTypedUrlsKey));
      expected["record"] = "file:" + wine.Record();  // user.reg is the server's business
      break;
    case Way::kUserReg:
      EXPECT_EQ(shown, std::vector<Event>{DeletedMessage()});
      expected["prefix/user.reg"] = "file:" + kUserRegWithoutKey;
      break;
    case Way::kRefused:
      EXPECT_EQ(shown, std::vector<Event>{RefusedMessage()});
      break;
  }
  // Nothing else appears or changes: no prefix built, no wineserver started.
  EXPECT_EQ(Snapshot(tree.Root()), expected);
  for (const std::string& dir : wine::ServerDirs(wine.Prefix())) {
    EXPECT_EQ(std::filesystem::exists(dir), c.server > 0 && dir.find(tree.Root().string()) == 0)
        << dir;
  }
}

const WayCase kWays[] = {
    {"UserRegOnlyFolderIsEdited", false, "", 0, true, Way::kUserReg},
    {"IdlePrefixIsEdited", true, "1676758571\r\n", 0, true, Way::kUserReg},
    {"ServerLeftBehindByADeadServerIsIdle", true, "1676758571\r\n", 1, true, Way::kUserReg},
    {"IdlePrefixWithoutWineIsEdited", true, "1676758571\r\n", 0, false, Way::kUserReg},
    {"RunningServerAsksWine", true, "1676758571\r\n", 2, true, Way::kWine},
    {"RunningServerUpdatesDisabledAsksWine", true, "disable\n", 2, true, Way::kWine},
    // Wine would update the prefix before deleting; an edit would be overwritten.
    {"RunningServerOutdatedPrefixRefused", true, "1600000000\r\n", 2, true, Way::kRefused},
    {"RunningServerNoStampRefused", true, "", 2, true, Way::kRefused},
    {"RunningServerWithoutWineRefused", true, "1676758571\r\n", 2, false, Way::kRefused},
    {"RunningServerOnUserRegOnlyFolderRefused", false, "", 2, true, Way::kRefused},
};

INSTANTIATE_TEST_SUITE_P(Prefixes, DeletionWayTest, testing::ValuesIn(kWays),
                         [](const auto& info) { return info.param.name; });

// A prefix made by the fake Wine, with its server running.
class WineLaunchTest : public testing::Test {
 protected:
  void SetUp() override {
    wine.MakePrefix(kUserRegWithKey);
    wine.Server(true);
  }
  TempTree tree;
  FakeWine wine{tree, 0};
};

TEST_F(WineLaunchTest, RegDeleteGetsArgumentVectorPrefixDetachedStdioAndTheBusyCursor) {
  // Our own settings must not reach Wine's run.
  ScopedEnv otherPrefix("WINEPREFIX", tree.Root().string() + "/other");
  ScopedEnv debug("WINEDEBUG", "+all");
  std::vector<std::string> seen;
  int progress = 0;
  WineRegistry registry(
      wine.Prefix(), wine.Program(),
      {[&](bool busy) { seen.push_back(busy ? "busy" : "default"); }, [&] { ++progress; }});

  EXPECT_EQ(DeleteThroughRegApi(registry), std::vector<Event>{DeletedMessage()});
  EXPECT_EQ(wine.Record(), wine.ExpectedRecord(kTypedUrlsKey));
  EXPECT_EQ(seen, (std::vector<std::string>{"busy", "default"}));
  EXPECT_GT(progress, 0);  // the script sleeps for a tenth of a second
}

TEST_F(WineLaunchTest, FailingRegDeleteIsRefused) {
  tree.File("bin/failing-wine", "#!/bin/sh\nexit 1\n");
  chmod(tree.Path("bin/failing-wine").c_str(), 0755);
  WineRegistry registry(wine.Prefix(), tree.Root().string() + "/bin/failing-wine");
  EXPECT_EQ(DeleteThroughRegApi(registry), std::vector<Event>{RefusedMessage()});

  // A launcher that cannot be started is a refusal as well.
  WineRegistry missing(wine.Prefix(), tree.Root().string() + "/bin/no-such-wine");
  EXPECT_EQ(DeleteThroughRegApi(missing), std::vector<Event>{RefusedMessage()});
  EXPECT_EQ(tree.Read("prefix/user.reg"), kUserRegWithKey);
}

TEST(WineLaunch, NothingRunsWithoutAPrefixOrItsUserReg) {
  TempTree tree;
  FakeWine wine(tree, 0);
  tree.Mkdir("empty-prefix");
  for (const std::string& prefix :
       {tree.Root().string() + "/missing", tree.Root().string() + "/empty-prefix"}) {
    SCOPED_TRACE(prefix);
    WineRegistry registry(prefix, wine.Program());
    EXPECT_EQ(DeleteThroughRegApi(registry), std::vector<Event>{RefusedMessage()});
  }
  EXPECT_EQ(wine.Record(), "");
  EXPECT_FALSE(tree.Exists("missing"));
  EXPECT_TRUE(Snapshot(tree.Path("empty-prefix")).empty());
}

TEST_F(WineLaunchTest, OnlyKeysBelowTheCurrentUserReachWine) {
  WineRegistry registry(wine.Prefix(), wine.Program());
  EXPECT_NE(registry.DeleteKey(0x80000002u, kTypedUrlsKey), 0);  // HKEY_LOCAL_MACHINE
  // Each of these would name more than the key: all of HKEY_CURRENT_USER, or (cut at the NUL on
  // its way to Wine) all of Software.
  for (const std::string& bad :
       {std::string(), std::string("\\"), kTypedUrlsKey + "\\", "\\" + kTypedUrlsKey,
        std::string("Software\\\\Microsoft"), std::string("Software\0\\Microsoft", 19)}) {
    SCOPED_TRACE(bad);
    EXPECT_NE(registry.DeleteKey(kHkeyCurrentUser, bad), 0);
  }
  EXPECT_EQ(wine.Record(), "");
}

TEST_F(WineLaunchTest, WineOnThePathIsUsed) {
  ScopedEnv path("PATH", tree.Root().string() + "/nothing:" + tree.Root().string() + "/bin");
  WineRegistry registry(wine.Prefix());
  EXPECT_EQ(DeleteThroughRegApi(registry), std::vector<Event>{DeletedMessage()});
  EXPECT_EQ(wine.Record(), wine.ExpectedRecord(kTypedUrlsKey));
}

TEST(WineLaunch, PathSearchSkipsRelativeEntriesAndNonExecutables) {
  TempTree tree;
  for (const char* dir : {"cwd", "cwd/rel", "bin"}) {
    tree.File(std::string(dir) + "/wine", "#!/bin/sh\n");
    chmod(tree.Path(std::string(dir) + "/wine").c_str(), 0755);
  }
  tree.File("noexec/wine", "#!/bin/sh\n");
  const std::string oldCwd = std::filesystem::current_path().string();
  std::filesystem::current_path(tree.Path("cwd"));
  // Empty and relative entries would let the working directory supply the program.
  ScopedEnv path("PATH",
                 ":rel:.:" + tree.Root().string() + "/noexec:" + tree.Root().string() + "/bin");
  const std::string result = wine::FindOnPath("wine");
  std::filesystem::current_path(oldCwd);
  EXPECT_EQ(result, tree.Root().string() + "/bin/wine");
}

}  // namespace
}  // namespace sw::test
