#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "logic/reliability/Buttons.h"
#include "logic/reliability/ProfileFixture.h"
#include "logic/reliability/TreeBuilder.h"
#include "posix/reliability/LinkSwap.h"
#include "posix/reliability/TreeOwner.h"
#include "support/RealPlatform.h"

namespace sw::test {
namespace {

// One click over the fixture as Reset builds it, in the root `dir`, with `before` run just before
// file call `nth` (never when 0). Returns the log; `calls` gets the number of file calls.
std::vector<Event> ClickSwapping(const Button& button, const std::string& dir, long nth,
                                 const std::function<void()>& before, long* calls = nullptr) {
  RealFileSystem real;
  SwapBeforeCall files(real, nth, before);
  Rig rig({.fs = &files});
  Click(rig, button, dir);
  if (calls != nullptr) *calls = files.Calls();
  return WithoutCaptions(rig.log);
}

class LinkSwaps : public ::testing::TestWithParam<Button> {};

// The directory the operation acts in is swapped for a link to a directory outside that holds
// files of the same names, after the search and just before each file call in turn: nothing
// outside changes, and no success counts a profile that was not treated.
TEST_P(LinkSwaps, ASwapBeforeAnyFileCallNeverReachesOutside) {
  const Button& button = GetParam();
  const ProfileFixture fixture;
  long calls = 0;
  const auto clean = ClickSwapping(button, fixture.Root(), 0, {}, &calls);
  ASSERT_EQ(SwapBreaches(fixture, button, clean), "") << Signature(clean);
  ASSERT_GT(Treated(fixture, button), 0u) << Signature(clean);
  const std::string rel = SwappedDir(button);
  for (long n = 1; n <= calls; ++n) {
    fixture.Reset();
    const auto log = ClickSwapping(button, fixture.Root(), n, [&] { SwapForLink(fixture, rel); });
    SwapBack(fixture, rel);
    EXPECT_EQ(SwapBreaches(fixture, button, log), "")
        << button.name << ", swap before file call " << n << ": " << Signature(log);
  }
}

// A second process swaps the directory for the link and back in a loop while the button runs,
// the search included, many times.
TEST_P(LinkSwaps, ASwapRacingTheWholeRunNeverReachesOutside) {
  const Button& button = GetParam();
  const ProfileFixture fixture;
  const std::string rel = SwappedDir(button);
  constexpr int kRuns = 40;
  for (int run = 0; run < kRuns; ++run) {
    fixture.Reset();
    const pid_t swapper = fork();
    ASSERT_GE(swapper, 0);
    if (swapper == 0) {
      for (;;) {
        SwapForLink(fixture, rel);
        SwapBack(fixture, rel);
      }
    }
    const auto log = ClickSwapping(button, fixture.Root(), 0, {});
    kill(swapper, SIGKILL);
    waitpid(swapper, nullptr, 0);
    SwapBack(fixture, rel);
    EXPECT_EQ(SwapBreaches(fixture, button, log), "")
        << button.name << ", run " << run << ": " << Signature(log);
  }
}

// The folder chosen is itself a link (as a Wine prefix's C: drive is), or is reached through one:
// the run treats what the folder holds, as when it is chosen by its own path.
TEST_P(LinkSwaps, AChosenFolderThatIsOrIsReachedThroughALinkIsCleaned) {
  const Button& button = GetParam();
  const ProfileFixture fixture;
  const std::string top = fixture.Root().substr(0, fixture.Root().size() - 5);  // without "root/"
  const TreeBuilder links(top.substr(0, top.size() - 1));
  links.Link("root-link", "root");
  links.Link("via", ".");
  const auto plain = ClickSwapping(button, fixture.Root(), 0, {});
  const size_t treated = Treated(fixture, button);
  ASSERT_GT(treated, 0u) << Signature(plain);
  for (const std::string& chosen : {top + "root-link/", top + "via/root/"}) {
    fixture.Reset();
    const auto log = ClickSwapping(button, chosen, 0, {});
    EXPECT_EQ(Signature(log), Signature(plain)) << chosen;
    EXPECT_EQ(Treated(fixture, button), treated) << chosen;
    EXPECT_EQ(fixture.OutsideChanges(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Buttons, LinkSwaps, ::testing::ValuesIn(kButtons),
                         [](const auto& info) { return std::string(info.param.name); });

// Run by root over another user's profile, the rewritten prefs.js and its backup stay that user's,
// with the permission bits they had.
TEST(Ownership, TheRewrittenPrefsAndTheBackupKeepOwnerGroupAndMode) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand files to another user";
  const ProfileFixture fixture;
  const std::string root = fixture.Root();
  ChownTree(root.substr(0, root.size() - 1), 65534, 65534);
  const TreeBuilder tree(root.substr(0, root.size() - 1));
  tree.Mode("users/alpha/prefs.js", 0640);
  tree.Mode("users/beta/prefs.js", 0604);
  const auto log = ClickSwapping(kButtons[0], root, 0, {});
  ASSERT_EQ(Signature(log), "ok");
  for (const auto& [file, mode] :
       std::vector<std::pair<std::string, unsigned>>{{"users/alpha/prefs.js", 0640},
                                                     {"users/alpha/PREFS.BAK", 0640},
                                                     {"users/beta/prefs.js", 0604},
                                                     {"users/beta/PREFS.BAK", 0604}}) {
    struct stat st;
    ASSERT_EQ(lstat((root + file).c_str(), &st), 0) << file;
    EXPECT_EQ(st.st_uid, 65534u) << file;
    EXPECT_EQ(st.st_gid, 65534u) << file;
    EXPECT_EQ(st.st_mode & 07777, mode) << file;
  }
}

}  // namespace
}  // namespace sw::test
