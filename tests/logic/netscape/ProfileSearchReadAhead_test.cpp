#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "logic/reliability/FaultyFindApi.h"
#include "logic/reliability/TreeBuilder.h"
#include "platform/Path.h"
#include "support/MainTestAccess.h"
#include "support/ReadAheadFaults.h"
#include "support/RealPlatform.h"
#include "support/Rig.h"
#include "support/TempTree.h"

// The profile search with its listings read ahead on worker threads against the same search
// reading each listing itself: what the user sees and what the search finds are the same.
namespace sw::test {
namespace {

namespace fs = std::filesystem;
using Paths = std::vector<std::string>;

// A symbolic link at `rel` below the tree to `target` there, where the system makes one (Wine
// makes none: the tree goes without it). True when made.
bool Link(const TempTree& tree, const std::string& rel, const std::string& target) {
  std::string top = tree.Dir();
  top.pop_back();
  return TreeBuilder(top).Link(rel, tree.Dir() + NativePath(target));
}

// What a walk meets below root/ (outside/ lies beside it): profiles at several depths and in other
// case, chains of directories that bear the searched names, dot directories, links of every kind
// where the system makes them, a wide and a deep part.
void BuildTree(TempTree& tree) {
  for (int a = 0; a < 12; ++a) {
    const std::string top = "root/d" + std::to_string(a) + "/";
    for (int b = 0; b < 9; ++b) {
      const std::string mid = top + (b % 3 == 0 ? "Sub" : "sub") + std::to_string(b) + "/";
      tree.Mkdir(mid + "leaf/x");
      if ((a + b) % 4 == 0) tree.File(mid + "prefs.js", "user_pref(\"a\", 1);\n");
      if ((a + b) % 5 == 0) tree.File(mid + "leaf/PREFS.JS");
      if ((a * b) % 7 == 1) tree.File(mid + "cookies.txt");
      if ((a + 2 * b) % 6 == 0) tree.File(mid + "Cache/f.tmp");
    }
  }
  std::string deep = "root/deep/";
  // Appended piece by piece: GCC 12 at -O3 warns about "l" + (-Wrestrict).
  for (int i = 0; i < 40; ++i) deep.append("l").append(std::to_string(i)).append("/");
  tree.File(deep + "prefs.js");
  tree.File("root/chain/prefs.js/prefs.js/prefs.js/prefs.js");
  tree.File("root/chain/cookies.txt/Cache/cookies.txt");
  tree.File("root/.hidden/prefs.js");
  tree.File("root/d1/.mozilla/p/prefs.js");
  tree.File("outside/prefs.js");
  tree.File("outside/in/prefs.js");
  Link(tree, "root/d2/dirlink", "outside");
  Link(tree, "root/d3/Sub0/leaf/prefs.js", "outside/prefs.js");
  Link(tree, "root/d4/sub1/prefs.js", "nowhere");
  Link(tree, "root/d4/sub2/dangling", "nowhere");
}

struct Outcome {
  std::vector<Event> log;  // captions, cursor, messages, in order
  Paths files, dirs;
  bool noneFound = false;
  std::string failed;  // the search that a fault hit

  bool operator==(const Outcome& o) const {
    return log == o.log && files == o.files && dirs == o.dirs && noneFound == o.noneFound &&
           failed == o.failed;
  }
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  out << (o.noneFound ? "none found" : "found") << ", " << o.files.size() << " files, "
      << o.log.size() << " events, failed: " << o.failed << "\n";
  for (const std::string& f : o.files) out << "  " << f << "\n";
  return out;
}

// One search below `root` with `threads` readers ahead, reading through `ahead`; `fault` (with
// nth > 0) fails one search.
Outcome Search(const std::string& root, const std::string& name, unsigned threads,
               FaultyFindApi::Fault fault = FaultyFindApi::Fault::NotFound, long nth = 0,
               const std::function<void(const std::string&)>& onCaption = {},
               const ReadAheadFaults& ahead = ReadAheadFaults()) {
  RealFindApi real(threads, ahead);
  FaultyFindApi find(real, fault, nth);
  Rig rig({.find = &find});
  rig.form.onCaption = onCaption;
  MainTestAccess::NetscapeDir(rig.main) = root;
  MainTestAccess::NoneFound(rig.main) = false;
  MainTestAccess::FindProfileFiles(rig.main, name);
  return Outcome{rig.log, rig.main.FoundFiles(), rig.main.ProfileDirs(), rig.main.NoneFound(),
                 find.FailedSearch()};
}

class ReadAheadSearch : public ::testing::Test {
 protected:
  void SetUp() override { BuildTree(tree); }
  TempTree tree;
  const std::string root = tree.Dir() + "root" + kPathSep;
};

TEST_F(ReadAheadSearch, FindsWhatTheSearchFindsReadingAlone) {
  for (const char* name : {"prefs.js", "cookies.txt", "PREFS.JS"}) {
    const Outcome alone = Search(root, name, 0);
    ASSERT_FALSE(alone.files.empty()) << name;
    for (const unsigned threads : {1u, 2u, 8u, 16u}) {
      EXPECT_EQ(Search(root, name, threads), alone) << name << ", " << threads << " threads";
    }
  }
  // The links and dot directories stay out, the deep line and the chains are in.
  const Paths found = Search(root, "prefs.js", 8).files;
  const std::set<std::string> all(found.begin(), found.end());
  EXPECT_EQ(all.count(root + NativePath("d2/dirlink/prefs.js")), 0u);
  EXPECT_EQ(all.count(root + NativePath(".hidden/prefs.js")), 0u);
  EXPECT_EQ(all.count(root + NativePath("chain/prefs.js/prefs.js/prefs.js/prefs.js")), 1u);
  if (fs::is_symlink(tree.Path("root/d3/Sub0/leaf/prefs.js"))) {
    EXPECT_EQ(all.count(root + NativePath("d3/Sub0/leaf/prefs.js")), 1u);  // the link, as a file
  }
}

// Each listing of the walk fails in turn, in each way a search can fail: the search with readers
// ahead shows and finds exactly what the search reading alone does under the same fault.
TEST_F(ReadAheadSearch, EveryFaultAtEveryListingEndsAsItDoesReadingAlone) {
  using Fault = FaultyFindApi::Fault;
  RealFindApi counter(0);
  FaultyFindApi counting(counter, Fault::NotFound, 0);
  {
    Rig rig({.find = &counting});
    MainTestAccess::NetscapeDir(rig.main) = root;
    MainTestAccess::FindProfileFiles(rig.main, "prefs.js");
  }
  ASSERT_GT(counting.FirstCalls(), 100);
  long failures = 0;
  for (const Fault fault : {Fault::NotFound, Fault::Raise, Fault::EndListing}) {
    const long points = fault == Fault::EndListing ? counting.NextCalls() : counting.FirstCalls();
    // Every listing near the start, where the readers are furthest ahead, then a spread.
    for (long n = 1; n <= points; n += n < 40 ? 1 : 37) {
      const Outcome alone = Search(root, "prefs.js", 0, fault, n);
      ASSERT_FALSE(alone.failed.empty()) << "fault " << int(fault) << " at " << n;
      ++failures;
      EXPECT_EQ(Search(root, "prefs.js", 8, fault, n), alone)
          << "fault " << int(fault) << " at " << n;
    }
  }
  EXPECT_GT(failures, 100);
}

// The search for prefs.js with `threads` readers ahead, whose reads fail where `failing` says.
Outcome SearchFailing(const std::string& root, unsigned threads,
                      std::function<bool(std::string_view)> failing) {
  ReadAheadFaults ahead;
  ahead.failing = std::move(failing);
  return Search(root, "prefs.js", threads, FaultyFindApi::Fault::NotFound, 0, {}, ahead);
}

// A read ahead fails, whichever it is, or every one: the walk reads that directory itself, so the
// search ends as the search reading alone does.
TEST_F(ReadAheadSearch, AReadAheadThatFailsChangesNothing) {
  const Outcome alone = Search(root, "prefs.js", 0);
  std::atomic<long> reads{0};
  ASSERT_EQ(SearchFailing(root, 8,
                          [&](std::string_view) {
                            ++reads;
                            return false;
                          }),
            alone);
  const long total = reads.load();
  long firedRuns = 0;
  for (long n = 1; n <= total; n += n < 20 ? 1 : 29) {
    std::atomic<long> seen{0};
    std::atomic<bool> fired{false};
    EXPECT_EQ(SearchFailing(root, 8,
                            [&](std::string_view) {
                              const bool fail = ++seen == n;
                              if (fail) fired = true;
                              return fail;
                            }),
              alone)
        << "read ahead " << n << " failing";
    if (fired.load()) ++firedRuns;
  }
  std::atomic<long> failed{0};
  EXPECT_EQ(SearchFailing(root, 8,
                          [&](std::string_view) {
                            ++failed;
                            return true;
                          }),
            alone)
      << "every read ahead failing";
  // Which reads the readers come to depends on the processors: where the walk came first, the
  // walk read the directory itself. Over all these searches some read ahead failed.
  EXPECT_GT(firedRuns + failed.load(), 0);
}

// The read-ahead predicts the walk by the walk's own rule of entry: it reads no directory that the
// walk passes by (a dot directory, what lies below one, a link), so none is read for nothing.
TEST_F(ReadAheadSearch, ReadsAheadOnlyWhatTheWalkEnters) {
  std::mutex mutex;
  std::set<std::string> read;
  ReadAheadFaults recording;
  recording.failing = [&](std::string_view name) {
    const std::lock_guard<std::mutex> lock(mutex);
    read.emplace(name);
    return false;
  };
  const Outcome alone = Search(root, "prefs.js", 0);
  // On a loaded machine the walk may come to every directory before a reader does.
  for (int search = 0; search < 5 && read.empty(); ++search) {
    EXPECT_EQ(Search(root, "prefs.js", 8, FaultyFindApi::Fault::NotFound, 0, {}, recording), alone);
  }
  ASSERT_FALSE(read.empty());
  for (const std::string& name : read) {
    EXPECT_NE(name.front(), '.') << name;
    EXPECT_NE(name, "p") << "read below a dot directory";
    EXPECT_NE(name, "dirlink") << "read through a link";
  }
}

// Reads from the disk, each a while long, engage every reader, where reads from the cache keep
// one a processor: however many read together, the search ends as the search reading alone.
TEST_F(ReadAheadSearch, ReadersThatAllWaitForTheDiskChangeNothing) {
  const Outcome alone = Search(root, "prefs.js", 0);
  for (const unsigned threads : {2u, 16u}) {
    // More than one reader and the walk's own read at once, where there are readers enough.
    const int overlapping = static_cast<int>(std::min(threads, 3u));
    std::atomic<int> reading{0}, most{0};
    // On two processors the reads from the cache engage one reader: the others read only once
    // the reads from the disk engage them.
    ReadAheadFaults cold;
    cold.fromTheDisk = true;
    cold.processors = 2;
    cold.failing = [&](std::string_view) {
      const int now = ++reading;
      for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      --reading;
      return false;
    };
    // On a loaded machine a reader may start only once the walk has read the small tree itself:
    // a few searches give the readers their turn.
    for (int search = 0; search < 5 && most.load() < overlapping; ++search) {
      EXPECT_EQ(Search(root, "prefs.js", threads, FaultyFindApi::Fault::NotFound, 0, {}, cold),
                alone)
          << threads << " threads";
    }
    EXPECT_GE(most.load(), overlapping) << threads << " threads: too few reads overlapped";
  }
}

// `path` with the root cut off and written with '/', so that searches of two copies of a tree
// compare.
std::string Below(const std::string& root, const std::string& path) {
  std::string below = path.rfind(root, 0) == 0 ? path.substr(root.size()) : path;
  std::replace(below.begin(), below.end(), kPathSep, '/');
  return below;
}

Outcome Relative(Outcome o, const std::string& root) {
  for (Event& e : o.log) e.text = Below(root, e.text);
  for (std::string& f : o.files) f = Below(root, f);
  for (std::string& d : o.dirs) d = Below(root, d);
  o.failed = Below(root, o.failed);
  return o;
}

// The tree changes while the search looks into the directories it listed: what it then finds is
// what the search reading alone finds under the same change.
TEST(ReadAheadSearchChanges, ATreeChangedAfterTheListingsIsSeenAlike) {
  auto searchChanging = [](unsigned threads) {
    TempTree tree;
    BuildTree(tree);
    const std::string root = tree.Dir() + "root" + kPathSep;
    auto change = [&](const std::string& caption) {
      if (caption != root + "d5" + kPathSep) return;
      fs::remove_all(tree.Path("root/d6"));
      fs::rename(tree.Path("root/d7"), tree.Path("root/moved"));
      Link(tree, "root/d7", "outside");
      tree.File("root/d8/sub0/prefs.js");
    };
    return Relative(Search(root, "prefs.js", threads, FaultyFindApi::Fault::NotFound, 0, change),
                    root);
  };
  const Outcome alone = searchChanging(0);
  const Outcome ahead = searchChanging(8);
  EXPECT_EQ(ahead, alone);
  for (const std::string& f : ahead.files) {
    EXPECT_NE(f.rfind("d6/", 0), 0u) << f;
    EXPECT_NE(f.rfind("d7/", 0), 0u) << f;
  }
  // A file made after its directory was listed is not found by either.
  EXPECT_EQ(std::find(ahead.files.begin(), ahead.files.end(), "d8/sub0/prefs.js"),
            ahead.files.end());
}

// The tree changes while it is being listed, ahead of the walk or behind it: whatever the readers
// read first, nothing is found through a link or outside the root, and every file found was there
// before or after the change.
TEST(ReadAheadSearchChanges, ATreeChangedDuringTheListingsLeadsNowhereElse) {
  Paths before;
  {
    TempTree tree;
    BuildTree(tree);
    const std::string root = tree.Dir() + "root" + kPathSep;
    before = Relative(Search(root, "prefs.js", 0), root).files;
  }
  const std::set<std::string> known(before.begin(), before.end());
  struct Changing : FaultyFindApi {
    using FaultyFindApi::FaultyFindApi;
    std::function<void()> atFirst;
    // Every search starts here: FirstEntry comes this way too.
    FindHandle FirstEntryAfter(const std::string& name, size_t unchanged,
                               FindData& data) override {
      atFirst();
      return FaultyFindApi::FirstEntryAfter(name, unchanged, data);
    }
  };
  for (long n : {2L, 5L, 20L, 60L, 120L}) {
    SCOPED_TRACE("change at listing " + std::to_string(n));
    TempTree tree;
    BuildTree(tree);
    const std::string root = tree.Dir() + "root" + kPathSep;
    RealFindApi real(8);
    Changing find(real, FaultyFindApi::Fault::NotFound, 0);
    long listings = 0;
    find.atFirst = [&] {
      if (++listings != n) return;
      fs::rename(tree.Path("root/d9"), tree.Path("root/moved"));
      Link(tree, "root/d9", "outside");
#ifdef _WIN32
      // A folder deleted while the search holds folders below it open stays listed, its deletion
      // pending, until they close; a remover in the search's own thread would wait for ever. It
      // leaves the root instead.
      fs::rename(tree.Path("root/d10"), tree.Path("gone"));
#else
      fs::remove_all(tree.Path("root/d10"));
#endif
    };
    Rig rig({.find = &find});
    MainTestAccess::NetscapeDir(rig.main) = root;
    MainTestAccess::FindProfileFiles(rig.main, "prefs.js");
    ASSERT_GT(listings, n);
    ASSERT_FALSE(rig.main.FoundFiles().empty());
    for (const std::string& f : rig.main.FoundFiles()) {
      EXPECT_EQ(known.count(Below(root, f)), 1u) << f;
      EXPECT_EQ(f.rfind(root, 0), 0u) << f;
    }
    EXPECT_EQ(MessagesAndPrompts(rig.log), std::vector<Event>{});
  }
}

}  // namespace
}  // namespace sw::test
