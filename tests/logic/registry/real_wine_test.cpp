// Deleting the typed-URL key through the Wine installed on this machine, in a prefix of our own.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "logic/registry/RegFixture.h"
#include "logic/registry/TestProcess.h"
#include "platform/wine/WineRegistry.h"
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
    if (tree_) Run({wineserver_, "-k"}, 60s);
    tree_.reset();
  }

 protected:
  void SetUp() override {
    if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
    ASSERT_TRUE(setupError_.empty()) << setupError_;
  }

  // Runs a program in the prefix, detached from the test runner, with no add-on installers and
  // no display.
  static int Run(std::vector<std::string> argv, std::chrono::seconds limit) {
    return RunProcess(argv,
                      {{"WINEPREFIX", prefix_},
                       {"WINEDEBUG", "-all"},
                       {"WINEDLLOVERRIDES", "mscoree,mshtml="},
                       {"DISPLAY", std::nullopt},
                       {"WAYLAND_DISPLAY", std::nullopt}},
                      limit);
  }
  static int Reg(std::vector<std::string> args) {
    args.insert(args.begin(), {wine_, "reg"});
    return Run(args, 120s);
  }

  static inline std::unique_ptr<TempTree> tree_;
  static inline std::string prefix_, wine_, wineserver_, skipReason_, setupError_;
};

TEST_F(RealWineTest, KeyDeletedOnceWithItsSubkeysInAnyLetterCase) {
  WineRegistry registry(prefix_, wine_);
  ASSERT_EQ(Reg({"add", kKey, "/v", "url1", "/d", "http://a.example/", "/f"}), 0);
  ASSERT_EQ(Reg({"add", kKey + "\\Extra", "/v", "x", "/d", "1", "/f"}), 0);
  ASSERT_EQ(Reg({"add", kKey + "X", "/v", "kept", "/d", "1", "/f"}), 0);
  ASSERT_EQ(Reg({"query", kKey}), 0);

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
}

}  // namespace
}  // namespace sw::test
