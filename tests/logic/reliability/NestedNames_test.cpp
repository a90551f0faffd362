#include <gtest/gtest.h>

#include "logic/reliability/TreeBuilder.h"
#include "platform/Path.h"
#include "support/MainTestAccess.h"
#include "support/Rig.h"
#include "support/TempTree.h"

namespace sw::test {
namespace {

// Directories that bear the searched name are looked into from their parents and on their own
// turn; a file below them is still recorded once, where it was found first.
TEST(NestedNames, AFileBelowDirectoriesOfTheSearchedNameIsRecordedOnce) {
  TempTree tree;
  tree.File("a/prefs.js", "a");
  tree.File("b/prefs.js/PREFS.JS/prefs.js", "nested");
  tree.File("c/prefs.js", "c");
  Rig rig;
  MainTestAccess::NetscapeDir(rig.main) = tree.Dir();
  MainTestAccess::FindProfileFiles(rig.main, "prefs.js");
  const std::string nested = tree.Dir() + NativePath("b/prefs.js/PREFS.JS/");
  EXPECT_EQ(rig.main.FoundFiles(),
            (std::vector<std::string>{tree.Dir() + NativePath("a/prefs.js"), nested + "prefs.js",
                                      tree.Dir() + NativePath("c/prefs.js")}));
  EXPECT_EQ(rig.main.ProfileDirs(), (std::vector<std::string>{tree.Dir() + NativePath("a/"), nested,
                                                              tree.Dir() + NativePath("c/")}));
}

// Treated once, the nested profile keeps its old preferences in its backup.
TEST(NestedNames, TheNestedProfileIsRewrittenOnceAndKeepsItsBackup) {
  TempTree tree;
  const std::string old = "user_pref(\"browser.url_history.URL_7\", \"http://x/\");\r\n";
  tree.File("p/prefs.js/prefs.js", old);
  Rig rig;
  rig.ChooseRoot(tree.Dir());
  rig.main.cmdKillNS_Click();
  EXPECT_EQ(tree.Read("p/prefs.js/PREFS.BAK"), old);
  EXPECT_EQ(tree.Read("p/prefs.js/prefs.js"),
            "user_pref(\"browser.url_history.URL_1\", \"\");\r\n");
  EXPECT_EQ(
      rig.log.back().text,
      "Successful!   1 profile(s) protected with Scrubwarden.  The URL history was killed.  ");
}

// The real finder, counting the searches started.
struct CountingFind : IFindApi {
  explicit CountingFind(IFindApi& real) : real(real) {}
  FindHandle FirstEntry(const std::string& f, FindData& d) override {
    ++started;
    return real.FirstEntry(f, d);
  }
  bool NextEntry(FindHandle h, FindData& d) override { return real.NextEntry(h, d); }
  bool EntryDetails(FindHandle h, FindData& d) override { return real.EntryDetails(h, d); }
  bool CloseSearch(FindHandle h) override { return real.CloseSearch(h); }
  bool ToLocalFileTime(const FileTime& u, FileTime& l) override {
    return real.ToLocalFileTime(u, l);
  }
  bool ToSystemTime(const FileTime& t, SystemTime& s) override { return real.ToSystemTime(t, s); }
  void BeginListingScope() override { real.BeginListingScope(); }
  void EndListingScope() override { real.EndListingScope(); }
  IFindApi& real;
  size_t started = 0;
};

struct ChainCase {
  const char* dirName;
  const char* fileName;
};

class NestedChains : public ::testing::TestWithParam<ChainCase> {};

// A deep chain of directories named like the file searched for is walked down once, not again
// from each of its levels: the searches started grow with the depth, not with its square.
TEST_P(NestedChains, ADeepChainIsWalkedOnce) {
  constexpr int kLevels = 300;
  const TempTree scratch(TempTree::Where::Memory);
  const TreeBuilder tree(scratch.Dir() + "root");
  const std::string bottom = tree.Chain("top", GetParam().dirName, kLevels);
  tree.File(bottom + "/" + GetParam().fileName, "at the bottom");
  RealFindApi real;
  CountingFind find(real);
  Rig rig({.find = &find});
  MainTestAccess::NetscapeDir(rig.main) = tree.Top() + kPathSep;
  MainTestAccess::FindProfileFiles(rig.main, GetParam().fileName);
  EXPECT_EQ(rig.main.FoundFiles(),
            std::vector<std::string>{tree.Path(bottom + "/" + GetParam().fileName)});
  EXPECT_LE(find.started, size_t{3} * (kLevels + 2));
}

INSTANTIATE_TEST_SUITE_P(Names, NestedChains,
                         ::testing::Values(ChainCase{"prefs.js", "prefs.js"},
                                           ChainCase{"PREFS.JS", "prefs.js"},
                                           ChainCase{"cookies.txt", "cookies.txt"},
                                           ChainCase{"Cache", "prefs.js"}),
                         [](const auto& info) {
                           std::string name = info.param.dirName;
                           for (char& c : name) {
                             if (c == '.') c = '_';
                           }
                           return name + "_" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace sw::test
