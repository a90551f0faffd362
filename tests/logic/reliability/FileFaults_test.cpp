#include <gtest/gtest.h>

#include <algorithm>

#include "logic/reliability/Buttons.h"
#include "logic/reliability/FaultyFileSystem.h"
#include "logic/reliability/Invariants.h"
#include "logic/reliability/ProfileFixture.h"
#include "logic/reliability/Tally.h"
#include "support/RealPlatform.h"
#include "support/Rig.h"

namespace sw::test {
namespace {

constexpr long kErrors[] = {err::kPermissionDenied, err::kDiskFull, err::kDeviceIOError,
                            err::kFileNotFound};

struct ClickResult {
  std::vector<Event> log;
  std::vector<FileOp> calls;
  bool fired = false;
};

// One click of the button over the fixture as Reset builds it, with the file services failing as
// the plan says.
ClickResult ClickWith(const ProfileFixture& fixture, const Button& button, const FaultPlan& plan) {
  fixture.Reset();
  RealFileSystem real;
  FaultyFileSystem files(real, plan);
  Rig rig({.fs = &files});
  files.LogTo(&rig.log);
  Click(rig, button, fixture.Root());
  return ClickResult{WithoutCaptions(rig.log), files.Sequence(), files.Fired()};
}

std::string Describe(const Button& button, const FaultPlan& plan, FileOp op) {
  return std::string(button.name) + ", call " + std::to_string(plan.nth) + " (" + FileOpName(op) +
         ") " +
         (plan.action == FaultPlan::Action::AnswerFalse
              ? "answers no match"
              : "fails with " + std::to_string(plan.error)) +
         (plan.afterEffect ? " after taking effect" : "");
}

// What the user saw after the fault, as a signature.
std::string AfterFault(const std::vector<Event>& log) {
  auto fault =
      std::find_if(log.begin(), log.end(), [](const Event& e) { return e.kind == "fault"; });
  if (fault == log.end()) return "(no fault)";
  return Signature(std::vector<Event>(fault + 1, log.end()));
}

class FileFaults : public ::testing::TestWithParam<Button> {};

// Every file call of the operation, one run each, fails with each error kind, before and after it
// takes effect (and a probe also by answering "no match"): nothing is lost, nothing outside the
// root changes, the user is told with the top level's message for that error, and no success
// follows.
TEST_P(FileFaults, EveryFileCallFailingIsSafeAndTold) {
  const Button& button = GetParam();
  const ProfileFixture fixture;
  const ClickResult clean = ClickWith(fixture, button, FaultPlan{});
  ASSERT_FALSE(ShowsRunTimeError(clean.log)) << Signature(clean.log);
  ASSERT_EQ(PrefsLost(fixture.PrefsAtStart(), PrefsState(fixture.Root())), "");
  // Internet Explorer's history is in the registry alone: that button has no file call to fail.
  if (std::string(button.name) == "cmdKillIE") {
    EXPECT_TRUE(clean.calls.empty()) << clean.calls.size() << " file calls";
    return;
  }

  Tally tally(std::string(button.name) + ": " + std::to_string(clean.calls.size()) + " file calls");
  for (long n = 1; n <= static_cast<long>(clean.calls.size()); ++n) {
    const FileOp op = clean.calls[n - 1];
    std::vector<FaultPlan> plans;
    for (const long error : kErrors) {
      for (const bool after : {false, true}) {
        if (!after || op != FileOp::OpenTextFile) plans.push_back(FaultPlan{{}, n, error, after});
      }
    }
    if (op == FileOp::PathExists || op == FileOp::AnyFileMatches) {
      plans.push_back(FaultPlan{{}, n, 0, false, FaultPlan::Action::AnswerFalse});
    }
    for (const FaultPlan& plan : plans) {
      const ClickResult run = ClickWith(fixture, button, plan);
      ++tally.runs;
      const std::string where = Describe(button, plan, op);
      EXPECT_TRUE(run.fired) << where;
      tally.Lost(PrefsLost(fixture.PrefsAtStart(), PrefsState(fixture.Root())), where);
      tally.Outside(fixture.OutsideChanges(), where);
      const std::string seen = AfterFault(run.log);
      const std::string breaks = MessageRuleBreaks(run.log, button);
      if (plan.action == FaultPlan::Action::Raise) {
        const std::string expected = "rt" + std::to_string(plan.error) + " end";
        tally.Untold(seen == expected ? "" : "after the fault: \"" + seen + "\"", where);
        tally.SuccessAfter(seen.find("ok") == std::string::npos ? breaks : seen, where);
      } else {
        // The probe's failure looks like a missing or empty directory: the step's own message.
        const bool told = seen.rfind("nodir", 0) == 0 || seen.rfind("empty", 0) == 0;
        tally.Untold(told ? "" : "after the fault: \"" + seen + "\"", where);
        // Only a combined run goes on to a later step that may succeed.
        const bool combined = std::string(button.name).find("All") != std::string::npos;
        const bool success = seen.find("ok") != std::string::npos;
        tally.SuccessAfter(success && !combined ? seen : breaks, where);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Buttons, FileFaults, ::testing::ValuesIn(kButtons),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sw::test
