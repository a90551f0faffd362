#include <gtest/gtest.h>

#include <algorithm>

#include "logic/reliability/Buttons.h"
#include "logic/reliability/FaultyFindApi.h"
#include "logic/reliability/Invariants.h"
#include "logic/reliability/ProfileFixture.h"
#include "logic/reliability/Tally.h"
#include "logic/reliability/TreeState.h"
#include "platform/Path.h"
#include "support/RealPlatform.h"
#include "support/Rig.h"

namespace sw::test {
namespace {

using Fault = FaultyFindApi::Fault;

struct FinderCase {
  const char* name;
  Fault fault;
};

struct ClickResult {
  std::vector<Event> log;
  long firstCalls = 0, nextCalls = 0;
  std::string failed;
  bool fired = false;
};

ClickResult ClickWith(const ProfileFixture& fixture, const Button& button, Fault fault, long nth) {
  fixture.Reset();
  RealFindApi real;
  FaultyFindApi find(real, fault, nth);
  Rig rig({.find = &find});
  Click(rig, button, fixture.Root());
  return ClickResult{WithoutCaptions(rig.log), find.FirstCalls(), find.NextCalls(),
                     find.FailedSearch(), find.Fired()};
}

// Whether the single step treated the profile, judged by the file it acts on.
bool Treated(const ProfileFixture& fixture, const Button& button, size_t profile) {
  const std::string dir = fixture.Root() + ProfileFixture::Profiles()[profile];
  const TreeState now = ReadTreeState(dir);
  const std::string name = button.name;
  if (name == "cmdKillNS") {
    return now.at("prefs.js").hash != ContentHash(fixture.OriginalPrefs(profile));
  }
  if (name == "cmdKillNScookies") return now.count("cookies.txt") == 0;
  return now.count("Cache/a.tmp") == 0;
}

bool HasCookies(size_t profile) { return profile < 2; }

// The order in which the walk meets two directories (pre-order, names as the finder sorts them).
bool WalkedBefore(const std::string& a, const std::string& b) {
  auto fold = [](std::string s) {
    for (char& c : s) c = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
    return s;
  };
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) {
    // The separator sorts first, so that a directory comes before its siblings' longer names.
    if (x == kPathSep || y == kPathSep) return x == kPathSep && y != kPathSep;
    return fold(std::string(1, x)) < fold(std::string(1, y));
  });
}

// Whether the failed search hides the profile. A search that finds nothing hides what lies below
// the directory it lists (phase 1) or the profile it looks into (phase 2). A raised failure ends
// the whole walk of phase 1, so every directory walked after the failing one is hidden too; in
// phase 2 it ends the look into that one directory.
bool MissedBy(Fault fault, const std::string& failed, const std::string& profileDir) {
  const size_t cut = failed.rfind(kPathSep) + 1;
  const std::string dir = failed.substr(0, cut);
  if (failed.substr(cut) != "*.*") return profileDir == dir;
  if (profileDir.rfind(dir, 0) == 0 && profileDir != dir) return true;
  return fault == Fault::Raise && WalkedBefore(dir, profileDir);
}

class FinderFaults : public ::testing::TestWithParam<FinderCase> {};

// Every search of every Netscape operation fails in turn: the profile search goes on with the next
// directory, the profiles that the failure did not hide are treated and counted, a raised failure
// is reported in the warning, nothing is lost and nothing outside the root changes.
TEST_P(FinderFaults, TheSearchGoesOnAfterEachFailingSearch) {
  const FinderCase& c = GetParam();
  const ProfileFixture fixture;
  Tally tally(std::string("finder, ") + c.name);
  for (const Button& button : kButtons) {
    if (!button.netscape) continue;
    const ClickResult clean = ClickWith(fixture, button, c.fault, 0);
    ASSERT_FALSE(clean.fired) << button.name;
    const long points = c.fault == Fault::EndListing ? clean.nextCalls : clean.firstCalls;
    for (long n = 1; n <= points; ++n) {
      const ClickResult run = ClickWith(fixture, button, c.fault, n);
      ++tally.runs;
      const std::string where =
          std::string(button.name) + ", search " + std::to_string(n) + " fails: " + run.failed;
      EXPECT_TRUE(run.fired) << where;
      tally.Lost(PrefsLost(fixture.PrefsAtStart(), PrefsState(fixture.Root())), where);
      tally.Outside(fixture.OutsideChanges(), where);
      tally.SuccessAfter(MessageRuleBreaks(run.log, button), where);
      const std::string seen = Signature(run.log);
      const bool warned = seen.rfind("warn", 0) == 0;
      tally.Untold(warned == (c.fault == Fault::Raise) ? "" : "shown: " + seen, where);
      if (std::string(button.name) == "cmdKillNSAll") continue;  // three searches: see above

      // The single steps: exactly the profiles that the failure did not hide are treated.
      size_t treated = 0;
      std::string wrong;
      for (size_t p = 0; p < ProfileFixture::Profiles().size(); ++p) {
        const bool relevant = std::string(button.name) != "cmdKillNScookies" || HasCookies(p);
        const std::string dir = fixture.Root() + ProfileFixture::Profiles()[p];
        // A listing cut short hides some of the entries after the cut: only the profiles outside
        // the listed directory are known.
        const bool mayMiss =
            c.fault == Fault::EndListing
                ? dir.rfind(run.failed.substr(0, run.failed.rfind(kPathSep) + 1), 0) == 0
                : MissedBy(c.fault, run.failed, dir);
        const bool done = relevant && Treated(fixture, button, p);
        treated += done;
        if (relevant && !mayMiss && !done) wrong += "not treated: " + dir + "\n";
        if (c.fault != Fault::EndListing && relevant && mayMiss && done) {
          wrong += "treated although hidden: " + dir + "\n";
        }
      }
      tally.Missed(wrong, where);
      const std::string outcome = treated == 0 ? "none" : "ok";
      const std::string expected = (c.fault == Fault::Raise ? "warn " : "") + outcome;
      const bool counted =
          treated == 0 ||
          run.log.back().text.find("   " + std::to_string(treated) + " ") != std::string::npos;
      tally.Untold(
          seen == expected && counted ? "" : "shown: " + seen + " / " + run.log.back().text, where);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, FinderFaults,
                         ::testing::Values(FinderCase{"NotFound", Fault::NotFound},
                                           FinderCase{"Raise", Fault::Raise},
                                           FinderCase{"EndListing", Fault::EndListing}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sw::test
