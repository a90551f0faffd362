// Deleting the typed-URL key with the Wine installed on this machine, in a prefix of our own: with
// its wineserver running, with none, and in a folder that only holds a user.reg.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/wine/UserReg.h"
#include "platform/wine/WineRegistry.h"
#include "platform/wine/WineServer.h"
#include "posix/registry/RegFixture.h"
#include "posix/registry/TestProcess.h"
#include "support/TempTree.h"

namespace sw::test {
namespace {

using namespace std::chrono_literals;

const std::string kKey = "HKCU\\" + kTypedUrlsKey;

// A new prefix costs seconds and hundreds of megabytes: the suite makes one and holds a single
// test (a test runner that starts one process per test would otherwise make one for each).
class RealWineTest : public testing::Test {
 public:
  static void SetUpTestSuite() {
    wine_ = FindProgram("wine");
    wineserver_ = FindProgram("wineserver");
    if (wine_.empty() || wineserver_.empty()) {
      skipReason_ = "Wine is not installed (no wine and wineserver on the PATH)";
      return;
    }
    tree_ = std::make_unique<TempTree>();
    prefix_ = tree_->Root().string() + "/prefix";
    std::filesystem::create_directory(tree_->Root() / "home");
    if (Run({wine_, "wineboot", "--init"}, 300s) != 0) {
      setupError_ = "wineboot --init failed or took over five minutes in " + prefix_;
      return;
    }
    // wineserver writes user.reg when it exits.
    if (Run({wineserver_, "-w"}, 120s) != 0 || !std::filesystem::exists(prefix_ + "/user.reg")) {
      setupError_ = "the new prefix has no user.reg: " + prefix_;
    }
  }

  static void TearDownTestSuite() {
    if (tree_) {
      StopServer();
      // Wine's server directories of our prefix (each named for it), then the prefix.
      for (const std::string& dir : wine::ServerDirs(prefix_)) {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        if (dir.find("/.wine-") == std::string::npos) {
          std::filesystem::remove(std::filesystem::path(dir).parent_path(), ignored);
        }
      }
    }
    tree_.reset();
  }

 protected:
  void SetUp() override {
    if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
    ASSERT_TRUE(setupError_.empty()) << setupError_;
  }
  void TearDown() override {
    if (tree_) StopServer();
  }

  // Runs a program in the prefix, detached from the test runner, with no add-on installers, no
  // display and a home of the test's own, so that Wine writes nothing outside the test's tree
  // (its menu builder puts a new prefix's file types into the home's menus).
  static int Run(std::vector<std::string> argv, std::chrono::seconds limit) {
    const std::string home = tree_->Root().string() + "/home";
    return RunProcess(argv,
                      {{"WINEPREFIX", prefix_},
                       {"WINEDEBUG", "-all"},
                       {"WINEDLLOVERRIDES", "mscoree,mshtml="},
                       {"HOME", home},
                       {"XDG_CONFIG_HOME", home + "/.config"},
                       {"XDG_CACHE_HOME", home + "/.cache"},
                       {"XDG_DATA_HOME", home + "/.local/share"},
                       {"DISPLAY", std::nullopt},
                       {"WAYLAND_DISPLAY", std::nullopt}},
                      limit);
  }
  static int Reg(std::vector<std::string> args) {
    args.insert(args.begin(), {wine_, "reg"});
    return Run(args, 120s);
  }
  // A wineserver for the prefix that stays until stopped, with the Wine session started in it
  // (as any Wine program the user runs starts it).
  static void StartServer() {
    ASSERT_EQ(Run({wineserver_, "-p"}, 60s), 0);
    ASSERT_EQ(Reg({"query", "HKCU\\Software"}), 0);
    ASSERT_TRUE(wine::WineServerRunning(prefix_));
  }
  // Stops the prefix's wineserver (by the prefix, never by name) and waits until it has written
  // the registry and ended.
  static void StopServer() {
    Run({wineserver_, "-k"}, 60s);
    Run({wineserver_, "-w"}, 60s);
  }
  static std::string UserReg() { return ReadBytes(prefix_ + "/user.reg"); }
  static bool InUserReg(const std::string& key) {
    return wine::RemoveKey(UserReg(), key).has_value();
  }

  static inline std::unique_ptr<TempTree> tree_;
  static inline std::string prefix_, wine_, wineserver_, skipReason_, setupError_;
};

TEST_F(RealWineTest, KeyGoneWithItsServerRunningAndWithNone) {
  WineRegistry registry(prefix_, wine_);
  {
    SCOPED_TRACE("a wineserver running for the prefix");
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_EQ(Reg({"add", kKey, "/v", "url1", "/d", "http://a.example/", "/f"}), 0);
    ASSERT_EQ(Reg({"add", kKey + "\\Extra", "/v", "x", "/d", "1", "/f"}), 0);
    ASSERT_EQ(Reg({"add", kKey + "X", "/v", "kept", "/d", "1", "/f"}), 0);

    EXPECT_EQ(DeleteThroughRegApi(registry), std::vector<Event>{DeletedMessage()});
    EXPECT_NE(Reg({"query", kKey}), 0);
    EXPECT_NE(Reg({"query", kKey + "\\Extra"}), 0);
    EXPECT_EQ(Reg({"query", kKey + "X"}), 0);
    // A second press finds nothing left to delete.
    EXPECT_EQ(DeleteThroughRegApi(registry), std::vector<Event>{RefusedMessage()});
    // Written in other letter case it is the same key.
    ASSERT_EQ(Reg({"add", "HKCU\\SOFTWARE\\microsoft\\INTERNET EXPLORER\\typedurls", "/v", "url1",
                   "/d", "http://b.example/", "/f"}),
              0);
    EXPECT_EQ(registry.DeleteKey(kHkeyCurrentUser, kTypedUrlsKey), 0);
    EXPECT_NE(Reg({"query", kKey}), 0);

    // The server's registry, written as it exits, keeps it gone.
    StopServer();
    EXPECT_FALSE(wine::WineServerRunning(prefix_));
    EXPECT_FALSE(InUserReg(kTypedUrlsKey));
    EXPECT_TRUE(InUserReg(kTypedUrlsKey + "X"));
  }
  SCOPED_TRACE("no Wine process running");
  ASSERT_NO_FATAL_FAILURE(StartServer());
  ASSERT_EQ(Reg({"add", kKey, "/v", "url1", "/d", "http://a.example/", "/f"}), 0);
  StopServer();
  ASSERT_TRUE(InUserReg(kTypedUrlsKey));
  const std::string before = UserReg();

  EXPECT_EQ(DeleteThroughRegApi(registry), std::vector<Event>{DeletedMessage()});
  EXPECT_FALSE(wine::WineServerRunning(prefix_));
  EXPECT_EQ(UserReg(), wine::RemoveKey(before, kTypedUrlsKey));
  // Wine agrees when it next starts.
  EXPECT_NE(Reg({"query", kKey}), 0);
  EXPECT_EQ(Reg({"query", kKey + "X"}), 0);
}

TEST(RealWine, UserRegOnlyFolderIsEditedAndNoWineStarts) {
  if (FindProgram("wine").empty()) GTEST_SKIP() << "Wine is not installed (no wine on the PATH)";
  TempTree folder;
  folder.File("user.reg", kUserRegWithKey);
  const auto before = Snapshot(folder.Root());
  // wine on the PATH, as the user has it.
  WineRegistry registry(folder.Root().string());

  EXPECT_EQ(DeleteThroughRegApi(registry), std::vector<Event>{DeletedMessage()});
  auto expected = before;
  expected["user.reg"] = "file:" + kUserRegWithoutKey;
  EXPECT_EQ(Snapshot(folder.Root()), expected);
  for (const std::string& dir : wine::ServerDirs(folder.Root().string())) {
    EXPECT_FALSE(std::filesystem::exists(dir)) << dir;
  }
}

}  // namespace
}  // namespace sw::test
