#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "logic/reliability/Buttons.h"
#include "logic/reliability/FaultyFileSystem.h"
#include "logic/reliability/Invariants.h"
#include "logic/reliability/ProfileFixture.h"
#include "logic/reliability/Tally.h"
#include "posix/reliability/ChildRun.h"
#include "support/RealPlatform.h"
#include "support/Rig.h"

namespace sw::test {
namespace {

const Button& kHistory = kButtons[0];

// The URL-history reset over the fixture, in this process, with the file services as planned.
std::vector<Event> ResetHistory(const ProfileFixture& fixture, const FaultPlan& plan,
                                std::vector<FileOp>* calls = nullptr) {
  RealFileSystem real;
  FaultyFileSystem files(real, plan);
  Rig rig({.fs = &files});
  Click(rig, kHistory, fixture.Root());
  if (calls) *calls = files.Sequence();
  return WithoutCaptions(rig.log);
}

// Where a death left one profile: u untouched, n in the middle of PREFS.NEW, N with PREFS.NEW
// whole, b in the middle of PREFS.BAK, B with both work files whole, r renamed (done).
char ProfileState(const TreeState& profile, size_t newSize, size_t oldSize) {
  const auto size = [&](const char* name) -> long {
    const auto it = profile.find(name);
    return it == profile.end() ? -1 : long(it->second.size);
  };
  const long made = size("PREFS.NEW"), backup = size("PREFS.BAK");
  if (made < 0) return size("prefs.js") == long(oldSize) && backup != long(oldSize) ? 'u' : 'r';
  if (made < long(newSize)) return 'n';
  if (backup >= 0 && backup < long(oldSize)) return 'b';
  return backup == long(oldSize) ? 'B' : 'N';
}

// The process running the reset ends at every file call of every kind, once just before the call
// and once just after it: each time "prefs.js" or "PREFS.BAK" holds the old content, every profile
// still has its "prefs.js", and nothing outside the root changed.
TEST(CrashSafety, AHardExitAtEveryFileCallLosesNothing) {
  const ProfileFixture fixture(50, 60);
  std::vector<FileOp> calls;
  ResetHistory(fixture, FaultPlan{}, &calls);
  Tally tally("hard exits");
  for (size_t kind = 0; kind < kFileOpCount; ++kind) {
    const FileOp op = static_cast<FileOp>(kind);
    const long count = std::count(calls.begin(), calls.end(), op);
    for (long n = 1; n <= count; ++n) {
      for (const bool after : {false, true}) {
        fixture.Reset();
        const FaultPlan plan{op, n, 0, after, FaultPlan::Action::Exit};
        const ChildOutcome child = RunInChild([&] { return ResetHistory(fixture, plan); }, {});
        ++tally.runs;
        const std::string where = std::string(FileOpName(op)) + " call " + std::to_string(n) +
                                  (after ? " (after)" : " (before)");
        tally.Crash(child.exited && child.exitCode == kDiedExitCode ? "" : child.Describe(), where);
        tally.Lost(PrefsLost(fixture.PrefsAtStart(), PrefsState(fixture.Root())), where);
        tally.Outside(fixture.OutsideChanges(), where);
      }
    }
  }
  std::cout << "[ figures  ] deaths by hard exit: " << tally.runs << " at " << calls.size()
            << " file calls\n";
  EXPECT_EQ(tally.runs, 2 * static_cast<long>(calls.size()));
}

// The process running the reset over large preference files is killed (SIGKILL) after delays
// spread over the length of a whole run, so that deaths land in the middle of the writes and the
// copy: after each, nothing is lost and nothing outside the root changed.
TEST(CrashSafety, SigkillAtAnyMomentLosesNothing) {
  constexpr int kRounds = 400;
  const ProfileFixture fixture(32, 48 * 1024);  // about 1.5 MB a profile: more than one write each
  std::vector<size_t> newSizes, oldSizes;
  for (size_t p = 0; p < ProfileFixture::Profiles().size(); ++p) {
    oldSizes.push_back(fixture.OriginalPrefs(p).size());
  }
  // Whole runs, to learn their length (the median of a few) and the size of the rewritten files.
  std::vector<double> lengths;
  for (int i = 0; i < 5; ++i) {
    fixture.Reset();
    const ChildOutcome whole = RunInChild([&] { return ResetHistory(fixture, FaultPlan{}); }, {});
    ASSERT_TRUE(whole.exited && whole.exitCode == 0) << whole.Describe();
    ASSERT_EQ(Signature(whole.events), "ok");
    lengths.push_back(whole.seconds);
  }
  // The length of a run as the last few whole runs had it: the machine's load changes it.
  const auto typicalLength = [&lengths] {
    std::vector<double> recent(lengths.end() - std::min<size_t>(lengths.size(), 15), lengths.end());
    std::sort(recent.begin(), recent.end());
    return recent[recent.size() / 2];
  };
  for (const std::string& p : ProfileFixture::Profiles()) {
    newSizes.push_back(ReadTreeState(fixture.Root() + p + "prefs.js").at("").size);
  }

  Tally tally("SIGKILL");
  std::set<std::string> states;
  long midWrite = 0, deaths = 0;
  for (int round = 0; round < kRounds; ++round) {
    fixture.Reset();
    // Spread over a whole run, in an order that mixes short and long delays.
    const double share = double((round * 7919) % kRounds) / kRounds;
    const long delay = long(typicalLength() * 1.05e6 * share);
    const ChildOutcome child = RunInChild([&] { return ResetHistory(fixture, FaultPlan{}); },
                                          ChildOptions{60, false, delay});
    ++tally.runs;
    const std::string where = "kill after " + std::to_string(delay) + " us";
    const bool killed = !child.exited && child.signal == SIGKILL;
    tally.Crash(killed || (child.exited && child.exitCode == 0) ? "" : child.Describe(), where);
    const TreeState after = PrefsState(fixture.Root());
    tally.Lost(PrefsLost(fixture.PrefsAtStart(), after), where);
    tally.Outside(fixture.OutsideChanges(), where);
    if (!killed) {
      lengths.push_back(child.seconds);  // a whole run after all
      continue;
    }
    ++deaths;
    std::string state;
    for (size_t p = 0; p < ProfileFixture::Profiles().size(); ++p) {
      const TreeState sizes = ReadTreeState(fixture.Root() + ProfileFixture::Profiles()[p],
                                            [](std::string_view) { return false; });
      state += ProfileState(sizes, newSizes[p], oldSizes[p]);
    }
    midWrite += state.find_first_of("nb") != std::string::npos;
    states.insert(state);
  }
  std::cout << "[ figures  ] a whole run: about " << typicalLength() * 1e3
            << " ms; deaths by SIGKILL: " << deaths << " of " << kRounds
            << " rounds; in the middle of a write: " << midWrite
            << "; distinct states left: " << states.size() << "\n";
  // Without deaths in the middle of the writes the rounds above prove little: the delays are
  // spread over a whole run, of which the writes take the larger part (here 230 of 400 rounds on
  // a loaded machine), so fewer than a tenth means the kills missed them.
  EXPECT_GE(midWrite, kRounds / 10) << "too few deaths landed in the middle of a write";
}

}  // namespace
}  // namespace sw::test
