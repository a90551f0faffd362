// The prefix is held by one descriptor for the whole edit, Wine is started only in a prefix of the
// running user's own, and only for a bounded time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/wine/RegFile.h"
#include "platform/wine/WinePrefix.h"
#include "platform/wine/WineRegistry.h"
#include "platform/wine/WineServer.h"
#include "posix/registry/FakeWine.h"
#include "posix/registry/RegFixture.h"
#include "support/TempTree.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kOwner = 2000;  // owns the prefix's folder and swaps it
constexpr uid_t kOther = 2001;  // owns the prefix the link points to

// Each user's user.reg, told apart by a section of their own.
std::string UserReg(const std::string& who) {
  return kUserRegWithKey + "\n[Software\\\\Owner\\\\" + who + "] 1797317518\n";
}
std::string Edited(const std::string& who) {
  return kUserRegWithoutKey + "\n[Software\\\\Owner\\\\" + who + "] 1797317518\n";
}
// A's user.reg is large, so that the edit takes long enough for the race to reach into it.
std::string Padding(const std::string& who) {
  return who == "A" ? std::string(size_t{2} << 20, ';') + "\n" : "";
}

// Whether the process runs: there, and neither a zombie nor dead.
bool Alive(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z' &&
         line[close + 2] != 'X';
}

// "a/prefix", the folder of kOwner that the registry is given, and "b/prefix", kOther's; the
// owner's "a/swap" is a link to kOther's prefix, exchanged with "a/prefix" by the race.
struct TwoPrefixes {
  TwoPrefixes() {
    tree.Mkdir("a/prefix");
    tree.Mkdir("b/prefix");
    fs::create_symlink(tree.Path("b/prefix"), tree.Path("a/swap"));
    Reset();
  }
  void Reset() const {
    Exchanged(false);
    Put("a/prefix/user.reg", UserReg("A") + Padding("A"), kOwner, 0644);
    Put("b/prefix/user.reg", UserReg("B"), kOther, 0600);
    EXPECT_EQ(lchown(tree.Path("a").c_str(), kOwner, kOwner), 0);
    EXPECT_EQ(lchown(tree.Path("a/prefix").c_str(), kOwner, kOwner), 0);
    EXPECT_EQ(lchown(tree.Path("a/swap").c_str(), kOwner, kOwner), 0);
    EXPECT_EQ(chown(tree.Path("b").c_str(), kOther, kOther), 0);
    EXPECT_EQ(chown(tree.Path("b/prefix").c_str(), kOther, kOther), 0);
  }
  void Put(const std::string& rel, const std::string& content, uid_t owner, mode_t mode) const {
    tree.File(rel, content);
    EXPECT_EQ(chown(tree.Path(rel).c_str(), owner, owner), 0);
    chmod(tree.Path(rel).c_str(), mode);
  }
  // Puts "a/prefix" back as the folder (exchanged: as the link).
  void Exchanged(bool linked) const {
    if (fs::is_symlink(tree.Path("a/prefix")) != linked) Exchange();
  }
  void Exchange() const {
    renameat2(AT_FDCWD, tree.Path("a/prefix").c_str(), AT_FDCWD, tree.Path("a/swap").c_str(),
              RENAME_EXCHANGE);
  }
  // What is wrong with the prefix folder `rel` of `who`: anything but its own user.reg, as it was
  // or with the key removed, with its owner and mode. Empty when nothing is.
  std::string Wrong(const std::string& rel, const std::string& who, uid_t owner,
                    mode_t mode) const {
    std::string wrong;
    for (const auto& entry : fs::directory_iterator(tree.Path(rel))) {
      if (entry.path().filename() != "user.reg") wrong += "left: " + entry.path().string() + "; ";
    }
    struct stat st;
    if (lstat(tree.Path(rel + "/user.reg").c_str(), &st) != 0) return wrong + "user.reg gone";
    if (st.st_uid != owner || (st.st_mode & 07777) != mode) wrong += "owner or mode changed; ";
    const std::string content = tree.Read(rel + "/user.reg");
    const std::string padding = Padding(who);
    if (content != UserReg(who) + padding && content != Edited(who) + padding) {
      wrong += "content not its own; ";
    }
    return wrong;
  }
  TempTree tree;
};

// The owner of the prefix's folder exchanges it with a link to another user's prefix, in a loop,
// while root deletes the key. The link is followed when the prefix is opened, as any link of the
// given path is; from then on the read, the temporary file and the rename all act in that one
// folder: each prefix is left as it was or with the key gone from its own content, never with the
// other's content, another owner or mode, or a temporary file.
TEST(PrefixHeld, AFolderSwappedForALinkDuringTheEditLeavesEachPrefixWhole) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to edit other users' prefixes";
  const TwoPrefixes prefixes;
  constexpr int kRuns = 60;
  for (int run = 0; run < kRuns; ++run) {
    prefixes.Reset();
    // Made before the fork: the racer allocates nothing.
    const std::string folder = prefixes.tree.Path("a/prefix").string();
    const std::string link = prefixes.tree.Path("a/swap").string();
    const pid_t racer = fork();
    ASSERT_GE(racer, 0);
    if (racer == 0) {
      for (;;) renameat2(AT_FDCWD, folder.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE);
    }
    WineRegistry registry(prefixes.tree.Path("a/prefix").string(), WineRegistry::NoWine());
    registry.DeleteKey(kHkeyCurrentUser, kTypedUrlsKey);
    kill(racer, SIGKILL);
    waitpid(racer, nullptr, 0);
    prefixes.Exchanged(false);
    EXPECT_EQ(prefixes.Wrong("a/prefix", "A", kOwner, 0644), "") << "run " << run;
    EXPECT_EQ(prefixes.Wrong("b/prefix", "B", kOther, 0600), "") << "run " << run;
  }
}

// Once the folder is open, the path swapped for a link to another prefix changes nothing of where
// the file is read and replaced.
TEST(PrefixHeld, TheOpenFolderIsTheOneReadAndReplaced) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to edit other users' prefixes";
  const TwoPrefixes prefixes;
  const linuxfs::UniqueFd dir = wine::OpenPrefix(prefixes.tree.Path("a/prefix").string());
  ASSERT_TRUE(dir.Valid());
  prefixes.Exchanged(true);
  const auto file = wine::ReadRegularFile(dir.Get(), "user.reg");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->owner, kOwner);
  ASSERT_TRUE(wine::ReplaceFile(dir.Get(), "user.reg", Edited("A") + Padding("A"), *file));
  prefixes.Exchanged(false);
  EXPECT_EQ(prefixes.tree.Read("a/prefix/user.reg"), Edited("A") + Padding("A"));
  EXPECT_EQ(prefixes.Wrong("a/prefix", "A", kOwner, 0644), "");
  EXPECT_EQ(prefixes.tree.Read("b/prefix/user.reg"), UserReg("B"));
  EXPECT_EQ(prefixes.Wrong("b/prefix", "B", kOther, 0600), "");
}

// A set-id bit of the replaced user.reg is not given to the new one.
TEST(PrefixHeld, TheReplacedFileNeverGetsASetIdBit) {
  TempTree tree;
  tree.File("prefix/user.reg", kUserRegWithKey);
  chmod(tree.Path("prefix/user.reg").c_str(), 06755);
  WineRegistry registry(tree.Path("prefix").string(), WineRegistry::NoWine());
  ASSERT_EQ(registry.DeleteKey(kHkeyCurrentUser, kTypedUrlsKey), 0);
  struct stat st;
  ASSERT_EQ(lstat(tree.Path("prefix/user.reg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  EXPECT_EQ(tree.Read("prefix/user.reg"), kUserRegWithoutKey);
}

// Root does not start Wine for another user's prefix, even with that user's wineserver running:
// the deletion is refused and nothing runs or changes.
TEST(PrefixHeld, WineIsNotStartedInAPrefixOfAnotherUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the prefix to another user";
  TempTree tree;
  FakeWine wine(tree, 0);
  wine.MakePrefix(kUserRegWithKey);
  wine.Server(true);
  const fs::path serverDir = wine::ServerDirs(wine.Prefix()).front();
  for (const fs::path& p : {fs::path(wine.Prefix()), fs::path(wine.Prefix()) / "wineserver",
                            serverDir.parent_path(), serverDir, serverDir / "lock"}) {
    ASSERT_EQ(chown(p.c_str(), kOwner, kOwner), 0) << p;
  }
  ASSERT_TRUE(wine::WineServerRunning(wine.Prefix()));
  WineRegistry registry(wine.Prefix(), wine.Program());
  EXPECT_EQ(DeleteThroughRegApi(registry), std::vector<Event>{RefusedMessage()});
  EXPECT_EQ(wine.Record(), "");
  EXPECT_EQ(tree.Read("prefix/user.reg"), kUserRegWithKey);
}

// A "wine reg delete" that never ends is ended after the limit, with everything it started, and
// the deletion is refused.
TEST(PrefixHeld, AWineThatNeverEndsIsEndedAndTheDeletionRefused) {
  TempTree tree;
  FakeWine wine(tree, 0);
  wine.MakePrefix(kUserRegWithKey);
  wine.Server(true);
  const std::string pids = tree.Path("pids").string();
  tree.File("bin/wine", "#!/bin/sh\nsleep 600 &\necho $$ $! > '" + pids + "'\nwait\n");
  chmod(wine.Program().c_str(), 0755);
  WineRegistry registry(wine.Prefix(), wine.Program(), {}, std::chrono::milliseconds(500));
  EXPECT_EQ(DeleteThroughRegApi(registry), std::vector<Event>{RefusedMessage()});
  pid_t shell = 0, sleeper = 0;
  FILE* f = fopen(pids.c_str(), "r");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(fscanf(f, "%d %d", &shell, &sleeper), 2);
  fclose(f);
  EXPECT_FALSE(Alive(shell));
  // The background child was killed with its group; the signal may take a moment to land.
  for (int i = 0; i < 500 && Alive(sleeper); ++i) usleep(10'000);
  EXPECT_FALSE(Alive(sleeper));
  EXPECT_EQ(tree.Read("prefix/user.reg"), kUserRegWithKey);
}

}  // namespace
}  // namespace sw::test
