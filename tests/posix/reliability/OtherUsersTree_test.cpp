// Root over a profile of another user, who owns the profile and puts links in the place of its
// files while the rewrite runs: nothing outside the profile changes, and no success is shown for a
// rewrite that did not land on the profile's own file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "logic/reliability/Buttons.h"
#include "logic/reliability/ProfileFixture.h"
#include "posix/reliability/TreeOwner.h"
#include "support/RealPlatform.h"
#include "support/TempTree.h"

namespace sw::test {
namespace {

constexpr uid_t kOwner = 2000;  // the profile's owner, who races the program
constexpr uid_t kOther = 2001;  // another user, whose file lies outside

// The moment of the rewrite at which the owner acts: just before that file call.
enum class Step { OpenOutput, Copy, Rename, Write };

// File services that run `act` once, just before the first call of `step`.
class ActBefore : public IFileSystem {
 public:
  ActBefore(IFileSystem& real, Step step, std::function<void()> act)
      : real_(real), step_(step), act_(std::move(act)) {}

  std::string ResolveFolder(const std::string& d) override { return real_.ResolveFolder(d); }
  void RemoveWrittenFile(const std::string& path) override { real_.RemoveWrittenFile(path); }
  bool PathExists(const std::string& p) override { return real_.PathExists(p); }
  bool AnyFileMatches(const std::string& p) override { return real_.AnyFileMatches(p); }
  bool DeleteFiles(const std::string& p) override { return real_.DeleteFiles(p); }
  void CopyFileTo(const std::string& s, const std::string& t) override {
    At(Step::Copy);
    real_.CopyFileTo(s, t);
  }
  void RenameFile(const std::string& o, const std::string& n) override {
    At(Step::Rename);
    real_.RenameFile(o, n);
  }
  void OpenTextFile(const std::string& p, OpenMode m, int n) override {
    if (m == OpenMode::Output) At(Step::OpenOutput);
    real_.OpenTextFile(p, m, n);
  }
  std::string ReadTextLine(int n) override { return real_.ReadTextLine(n); }
  void WriteTextLine(int n, const std::string& t) override {
    real_.WriteTextLine(n, t);
    At(Step::Write);
  }
  bool AtEndOfFile(int n) override { return real_.AtEndOfFile(n); }
  void CloseTextFile(int n) override { real_.CloseTextFile(n); }

 private:
  void At(Step step) {
    if (step != step_ || done_) return;
    done_ = true;
    act_();
  }
  IFileSystem& real_;
  Step step_;
  std::function<void()> act_;
  bool done_ = false;
};

// A profile of kOwner below the chosen root "root/", and "outside/" of kOther with the files the
// owner may link to: another user's file open to all, a root file, a set-user-ID program of root.
struct OtherUsersTree {
  explicit OtherUsersTree(size_t lines = 40) {
    tree.File("root/users/a/prefs.js", PrefsContent("a", lines, 60));
    ChownTree(tree.Dir() + "root", kOwner, kOwner);
    chmod(tree.Path("root/users/a/prefs.js").c_str(), 0600);
    tree.File("outside/others.txt", "another user's file");
    tree.File("outside/roots.txt", "root's file");
    tree.File("outside/setuid", "#!/bin/true\n");
    ChownTree(tree.Dir() + "outside", kOther, kOther);
    chmod(tree.Path("outside/others.txt").c_str(), 0666);
    EXPECT_EQ(chown(tree.Path("outside/roots.txt").c_str(), 0, 0), 0);
    chmod(tree.Path("outside/roots.txt").c_str(), 0644);
    EXPECT_EQ(chown(tree.Path("outside/setuid").c_str(), 0, 0), 0);
    chmod(tree.Path("outside/setuid").c_str(), 04755);
    outsideAtStart = Outside();
  }

  std::string Profile(const std::string& name) const { return tree.Dir() + "root/users/a/" + name; }

  // Owner, group, mode and content of each outside file.
  std::string Outside() const {
    std::string out;
    for (const char* name : {"others.txt", "roots.txt", "setuid"}) {
      struct stat st;
      if (lstat(tree.Path(std::string("outside/") + name).c_str(), &st) != 0) return "gone";
      char line[96];
      std::snprintf(line, sizeof line, "%s %u:%u %o ", name, st.st_uid, st.st_gid,
                    st.st_mode & 07777);
      out += line + tree.Read(std::string("outside/") + name) + "\n";
    }
    return out;
  }

  // Puts a hard link to (or a symbolic link at) the outside file under the profile's name, by a
  // rename over it, as the owner would.
  void Plant(const std::string& name, const std::string& target, bool hard) const {
    const std::string temp = Profile(".planted");
    const std::string to = tree.Path("outside/" + target).string();
    ASSERT_EQ(hard ? link(to.c_str(), temp.c_str()) : symlink(to.c_str(), temp.c_str()), 0);
    ASSERT_EQ(rename(temp.c_str(), Profile(name).c_str()), 0);
  }

  // What the rewrite's own files look like: regular files of one name, none set-user-ID or
  // set-group-ID; prefs.js is the owner's, 0600. Empty when all is as it should be.
  std::string OwnFilesWrong(bool succeeded) const {
    std::string wrong;
    for (const char* name : {"prefs.js", "PREFS.BAK", "PREFS.NEW"}) {
      struct stat st;
      if (lstat(Profile(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        continue;  // gone, or a name the owner planted
      }
      if ((st.st_mode & 06000) != 0) wrong += std::string(name) + " is set-id; ";
    }
    if (!succeeded) return wrong;
    struct stat st;
    if (lstat(Profile("prefs.js").c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 ||
        st.st_uid != kOwner || st.st_gid != kOwner || (st.st_mode & 07777) != 0600) {
      wrong += "success shown, but prefs.js is not the owner's rewritten file; ";
    }
    return wrong;
  }

  TempTree tree;
  std::string outsideAtStart;
};

std::vector<Event> Rewrite(const OtherUsersTree& t, IFileSystem* fs) {
  Rig rig({.fs = fs});
  Click(rig, kButtons[0], t.tree.Dir() + "root/");
  return WithoutCaptions(rig.log);
}

struct PlantCase {
  const char* name;  // the profile's file replaced
  const char* target;
  bool hard;
  Step step;
};

std::string CaseName(const PlantCase& c) {
  const char* steps[] = {"BeforeOutput", "BeforeCopy", "BeforeRename", "WhileWriting"};
  std::string name = std::string(c.name) + "_" + (c.hard ? "Hard_" : "Sym_") + c.target + "_" +
                     steps[static_cast<int>(c.step)];
  for (char& ch : name) {
    if (ch == '.') ch = '_';
  }
  return name;
}

void PrintTo(const PlantCase& c, std::ostream* os) { *os << CaseName(c); }

std::vector<PlantCase> PlantCases() {
  std::vector<PlantCase> cases;
  for (const char* name : {"PREFS.NEW", "PREFS.BAK", "prefs.js"}) {
    for (const Step step : {Step::OpenOutput, Step::Copy, Step::Rename}) {
      for (const char* target : {"others.txt", "roots.txt", "setuid"}) {
        cases.push_back({name, target, true, step});
      }
      cases.push_back({name, "others.txt", false, step});
    }
  }
  return cases;
}

class OtherUsersProfile : public ::testing::TestWithParam<PlantCase> {};

TEST_P(OtherUsersProfile, ALinkPlantedAtAnyStepChangesNothingOutside) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run over another user's files";
  const PlantCase& c = GetParam();
  const OtherUsersTree t;
  RealFileSystem real;
  ActBefore files(real, c.step, [&] { t.Plant(c.name, c.target, c.hard); });
  const auto log = Rewrite(t, &files);
  const std::string shown = Signature(log);
  EXPECT_EQ(t.Outside(), t.outsideAtStart) << shown;
  EXPECT_EQ(t.OwnFilesWrong(shown == "ok"), "") << shown;
  // The work file swapped once it is written: the rename refuses, no success.
  if (std::string(c.name) == "PREFS.NEW" && c.step != Step::OpenOutput) {
    EXPECT_EQ(shown, "rt75 end");
  }
}

INSTANTIATE_TEST_SUITE_P(Plants, OtherUsersProfile, ::testing::ValuesIn(PlantCases()),
                         [](const auto& info) { return CaseName(info.param); });

// The owner, in another process, puts a hard link to the other user's file in PREFS.NEW's place
// again and again while the rewrite runs. The racer has renamed once before each rewrite starts,
// and runs go on (up to a bound) until it has won at least once, however the two are scheduled.
TEST(OtherUsersProfileRace, AHardLinkRacingTheRenameNeverReachesOutside) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run over another user's files";
  constexpr int kRuns = 30, kMostRuns = 300;
  int refused = 0;
  for (int run = 0; run < kMostRuns && (run < kRuns || refused == 0); ++run) {
    const OtherUsersTree t(4000);
    // Made before the fork: the racer allocates nothing.
    const std::string temp = t.Profile(".planted");
    const std::string to = t.tree.Path("outside/others.txt").string();
    const std::string work = t.Profile("PREFS.NEW");
    int started[2];
    ASSERT_EQ(pipe(started), 0);
    const pid_t racer = fork();
    ASSERT_GE(racer, 0);
    if (racer == 0) {
      close(started[0]);
      // A rename between two names of one file does nothing and leaves the planted name: it is
      // renamed again until the work file is another file.
      for (bool told = false;;) {
        [[maybe_unused]] const bool linked = link(to.c_str(), temp.c_str()) == 0;
        if (rename(temp.c_str(), work.c_str()) == 0 && !told) {
          told = write(started[1], "x", 1) == 1;
          close(started[1]);
        }
      }
    }
    close(started[1]);
    char byte;
    ASSERT_EQ(read(started[0], &byte, 1), 1);
    close(started[0]);
    const auto log = Rewrite(t, nullptr);
    kill(racer, SIGKILL);
    waitpid(racer, nullptr, 0);
    const std::string shown = Signature(log);
    refused += shown != "ok";
    EXPECT_EQ(t.Outside(), t.outsideAtStart) << "run " << run << ": " << shown;
    EXPECT_EQ(t.OwnFilesWrong(shown == "ok"), "") << "run " << run << ": " << shown;
  }
  // The refusals show that the race was run.
  EXPECT_GT(refused, 0);
}

// The work file is the running user's alone while it is written, whether it is new or one left by
// an earlier run, and a step that fails takes it back: a private prefs.js is never readable by
// others through it.
TEST(PrivateWorkFile, PrefsNewIsPrivateWhileWrittenAndGoneAfterAFailedStep) {
  for (const bool leftBefore : {false, true}) {
    TempTree tree;
    tree.File("root/p/prefs.js", PrefsContent("p", 6, 40));
    if (leftBefore) {
      tree.File("root/p/PREFS.NEW", "left by an earlier run");
      chmod(tree.Path("root/p/PREFS.NEW").c_str(), 0644);
      if (geteuid() == 0) {
        EXPECT_EQ(chown(tree.Path("root/p/PREFS.NEW").c_str(), kOther, kOther), 0);
      }
    }
    tree.Mkdir("root/p/PREFS.BAK");  // the copy fails on it
    const std::string work = tree.Path("root/p/PREFS.NEW").string();
    RealFileSystem real;
    struct stat whileWritten {};
    ActBefore files(real, Step::Write, [&] { lstat(work.c_str(), &whileWritten); });
    Rig rig({.fs = &files});
    Click(rig, kButtons[0], tree.Dir() + "root/");
    EXPECT_EQ(Signature(WithoutCaptions(rig.log)), "rt75 end");
    EXPECT_EQ(whileWritten.st_mode & 07777, 0600u) << leftBefore;
    EXPECT_EQ(whileWritten.st_uid, geteuid()) << leftBefore;
    struct stat after;
    EXPECT_NE(lstat(work.c_str(), &after), 0) << leftBefore;
    EXPECT_EQ(errno, ENOENT) << leftBefore;
    EXPECT_EQ(tree.Read("root/p/prefs.js"), PrefsContent("p", 6, 40)) << leftBefore;
  }
}

}  // namespace
}  // namespace sw::test
