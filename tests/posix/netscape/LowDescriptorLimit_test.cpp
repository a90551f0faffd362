#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/MainTestAccess.h"
#include "support/RealPlatform.h"
#include "support/Rig.h"
#include "support/TempTree.h"

// The search with its readers ahead under a low limit on open descriptors: the readers count
// theirs against it, and give them back when the walk runs short, so that what the search finds
// and shows is what the search reading alone does under the same limit.
namespace sw::test {
namespace {

constexpr size_t kProfiles = 96;

// Profiles side by side and, every third, at the bottom of a chain 15 to 18 folders deep.
void BuildProfiles(const TempTree& tree) {
  for (size_t i = 0; i < kProfiles; ++i) {
    std::string dir = "root/p" + std::to_string(i / 12) + "/u" + std::to_string(i) + "/";
    if (i % 3 == 0) {
      for (size_t d = 0; d < 15 + i % 4; ++d) dir += "c" + std::to_string(d) + "/";
    }
    tree.File(dir + "prefs.js", "user_pref(\"a\", 1);\r\n");
  }
}

struct Outcome {
  std::vector<Event> log;
  std::vector<std::string> files;
  bool noneFound = false;
  bool operator==(const Outcome& o) const {
    return log == o.log && files == o.files && noneFound == o.noneFound;
  }
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  out << o.files.size() << " found";
  for (const Event& e : MessagesAndPrompts(o.log)) out << ", message \"" << e.text << "\"";
  return out;
}

Outcome Search(const std::string& root, unsigned threads) {
  RealFindApi find(threads);
  Rig rig({.find = &find});
  MainTestAccess::NetscapeDir(rig.main) = root;
  MainTestAccess::FindProfileFiles(rig.main, "prefs.js");
  return Outcome{rig.log, rig.main.FoundFiles(), rig.main.NoneFound()};
}

// Sets the soft limit on open descriptors for as long as it lives.
class DescriptorLimit {
 public:
  explicit DescriptorLimit(rlim_t soft) {
    getrlimit(RLIMIT_NOFILE, &saved_);
    struct rlimit lower = saved_;
    lower.rlim_cur = soft;
    ok_ = setrlimit(RLIMIT_NOFILE, &lower) == 0;
  }
  ~DescriptorLimit() { setrlimit(RLIMIT_NOFILE, &saved_); }
  bool Ok() const { return ok_; }

 private:
  struct rlimit saved_ {};
  bool ok_ = false;
};

TEST(LowDescriptorLimit, TheSearchWithReadersAheadEndsAsTheSearchReadingAlone) {
  TempTree tree;
  BuildProfiles(tree);
  const std::string root = tree.Dir() + "root/";
  const char* more = std::getenv("SW_LOW_NOFILE_RUNS");
  const int runs = more != nullptr ? std::max(1, std::atoi(more)) : 1;
  for (int run = 0; run < runs; ++run) {
    for (rlim_t limit = 10; limit <= 64; ++limit) {
      SCOPED_TRACE("RLIMIT_NOFILE " + std::to_string(limit));
      const DescriptorLimit lowered(limit);
      ASSERT_TRUE(lowered.Ok());
      const Outcome alone = Search(root, 0);
      const Outcome ahead = Search(root, RealFindApi::kReadAheadThreads);
      EXPECT_EQ(ahead, alone);
      // Never a profile left out in silence: all of them, or the shortage said.
      EXPECT_TRUE(ahead.files.size() == kProfiles || !MessagesAndPrompts(ahead.log).empty())
          << ahead;
    }
  }
}

}  // namespace
}  // namespace sw::test
