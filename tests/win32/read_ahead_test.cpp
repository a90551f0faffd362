// Under Wine, the profile search with its folders read ahead on worker threads meets the host's
// symbolic links (which Wine shows as what they lead to) as the search reading alone does: none
// is entered, whether it was there before the search or put in a folder's place during it.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "logic/reliability/FaultyFindApi.h"
#include "platform/win32/Win32FindApi.h"
#include "support/MainTestAccess.h"
#include "support/Rig.h"
#include "win32/HostLinks.h"
#include "win32/WinScratch.h"

namespace sw::test {
namespace {

// Calls `before` ahead of each search the walk starts.
struct Watched : FaultyFindApi {
  Watched(IFindApi& real, std::function<void()> before)
      : FaultyFindApi(real, Fault::NotFound, 0), before_(std::move(before)) {}
  // Every search starts here: FirstEntry comes this way too.
  FindHandle FirstEntryAfter(const std::string& name, size_t unchanged, FindData& data) override {
    before_();
    return FaultyFindApi::FirstEntryAfter(name, unchanged, data);
  }
  std::function<void()> before_;
};

struct Outcome {
  std::vector<Event> log;
  std::vector<std::string> files;
  bool operator==(const Outcome& o) const { return log == o.log && files == o.files; }
};

class WineReadAhead : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!UnderWine()) GTEST_SKIP() << "host links exist under Wine only";
    for (const char* dir :
         {"root", "root\\a", "root\\b", "root\\c", "root\\d", "outside", "outside\\in"}) {
      tree.Mkdir(dir);
    }
    for (int i = 0; i < 6; ++i) {
      for (const char* top : {"a", "b", "c", "d"}) {
        const std::string sub = std::string("root\\") + top + "\\s" + std::to_string(i);
        tree.Mkdir(sub);
        tree.Mkdir(sub + "\\leaf");
        if (i % 2 == 0) tree.File(sub + "\\prefs.js");
      }
    }
    tree.File("outside\\prefs.js");
    tree.File("outside\\in\\prefs.js");
  }

  void HostLink(const std::string& link, const std::string& target) {
    ASSERT_TRUE(MakeUnixSymlink(tree.LongPath(link), tree.LongPath(target))) << link;
    removers.push_back(std::make_unique<HostLinkRemover>(HostLinkRemover{tree.LongPath(link)}));
  }

  Outcome Search(
      unsigned threads, const std::function<void()>& before = [] {}) {
    Win32FindApi real(threads);
    Watched find(real, before);
    Rig rig({.find = &find});
    MainTestAccess::NetscapeDir(rig.main) = tree.Path("root\\");
    MainTestAccess::FindProfileFiles(rig.main, "prefs.js");
    return Outcome{rig.log,
                   rig.main.NoneFound() ? std::vector<std::string>{} : rig.main.FoundFiles()};
  }

  void ExpectNothingOutside(const Outcome& o) {
    for (const std::string& f : o.files) {
      EXPECT_EQ(f.find("outside"), std::string::npos) << f;
      EXPECT_EQ(f.rfind(tree.Path("root\\"), 0), 0u) << f;
    }
  }

  WinScratch tree;
  std::vector<std::unique_ptr<HostLinkRemover>> removers;
};

TEST_F(WineReadAhead, HostLinksOfEveryKindAreMetAsTheSearchAloneMeetsThem) {
  HostLink("root\\a\\tofolder", "outside");
  HostLink("root\\b\\s1\\prefs.js", "outside\\prefs.js");
  RunOnHost(L"/bin/ln -s \"" + HostPath(tree.LongPath("outside")) + L"/none\" \"" +
            HostPath(tree.LongPath("root\\c")) + L"/dangling\"");
  removers.push_back(
      std::make_unique<HostLinkRemover>(HostLinkRemover{tree.LongPath("root\\c\\dangling"), true}));
  const Outcome alone = Search(0);
  // The profiles, without the link named prefs.js: it leads elsewhere, so it is no profile's.
  ASSERT_EQ(alone.files.size(), 12u) << ::testing::PrintToString(alone.files);
  EXPECT_EQ(std::count(alone.files.begin(), alone.files.end(), tree.Path("root\\b\\s1\\prefs.js")),
            0);
  EXPECT_EQ(Search(8), alone);
  ExpectNothingOutside(alone);
}

// A folder of the tree is swapped for a host link to the outside folder at a listing early in the
// walk, while the readers are ahead of it: nothing is found through the link.
TEST_F(WineReadAhead, AFolderSwappedForAHostLinkDuringTheSearchLeadsNowhere) {
  for (const long at : {2L, 4L, 12L}) {
    SCOPED_TRACE("swapped at listing " + std::to_string(at));
    long listings = 0;
    const std::string moved = "moved" + std::to_string(at);
    const Outcome o = Search(8, [&] {
      if (++listings != at) return;
      ASSERT_TRUE(MoveFileW(tree.LongPath("root\\d").c_str(), tree.LongPath(moved).c_str()));
      HostLink("root\\d", "outside");
    });
    ASSERT_GT(listings, at);
    EXPECT_FALSE(o.files.empty());
    ExpectNothingOutside(o);
    EXPECT_EQ(MessagesAndPrompts(o.log), std::vector<Event>{});
    // Back as it was for the next round.
    removers.clear();
    ASSERT_TRUE(MoveFileW(tree.LongPath(moved).c_str(), tree.LongPath("root\\d").c_str()));
  }
}

}  // namespace
}  // namespace sw::test
