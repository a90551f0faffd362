#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "logic/reliability/Buttons.h"
#include "logic/reliability/Invariants.h"
#include "logic/reliability/Tally.h"
#include "logic/reliability/TreeState.h"
#include "posix/reliability/ChildRun.h"
#include "posix/reliability/HostileCase.h"
#include "posix/reliability/TreeOwner.h"
#include "support/TempTree.h"

namespace sw::test {
namespace {

const std::string kIe = "Temporary Internet Files/";
const std::string kGoodPrefs = SmallPrefs("good");

// The figures of the whole corpus, printed once all cases ran (each case checks its own).
Tally& Corpus() {
  static Tally* const tally = new Tally("hostile trees, every button", true);
  return *tally;
}
long corpusCases = 0;
struct CorpusReport : ::testing::Environment {
  void TearDown() override {
    if (corpusCases == 0) return;
    std::cout << "[ figures  ] hostile corpus: " << corpusCases << " cases\n";
    Corpus().Report();
  }
};
[[maybe_unused]] ::testing::Environment* const kReport =
    ::testing::AddGlobalTestEnvironment(new CorpusReport);

void Build(const HostileCase& c, const TreeBuilder& root, const TreeBuilder& outside,
           const std::set<std::string>& keep) {
  chmod(root.Top().c_str(), 0755);
  for (const std::string& name : EntryNames(root.Top())) {
    if (keep.count(name) == 0) RemoveTree(root.Path(name));
  }
  RemoveTree(outside.Top());
  outside.Dir("");
  BuildCase(c, root, outside);
}

bool Gone(const std::string& path) { return ReadTreeState(path).empty(); }

// A success that the sound part of the tree does not bear out.
std::string SuccessNotDone(const HostileCase& c, const std::string& button, const std::string& seen,
                           const std::string& root) {
  if (seen.find("ok") == std::string::npos) return "";
  const bool all = button == "cmdKillNSAll";
  std::string wrong;
  if (c.soundProfile && (button == "cmdKillNS" || all)) {
    const TreeState good = ReadTreeState(root + "good");
    if (good.at("prefs.js").hash == ContentHash(kGoodPrefs) || good.count("PREFS.BAK") == 0) {
      wrong += "history shown as killed, good/prefs.js not rewritten; ";
    }
  }
  if (c.soundProfile && (button == "cmdKillNScookies" || all) && !Gone(root + "good/cookies.txt")) {
    wrong += "cookies shown as killed, good/cookies.txt still there; ";
  }
  if (c.soundProfile && (button == "cmdKillNSCache" || all) && !Gone(root + "good/Cache/c1.tmp")) {
    wrong += "cache shown as killed, good/Cache/c1.tmp still there; ";
  }
  const bool ieAll = button == "cmdKillIEAll" && seen == "ok ok";
  if (c.soundIe && (button == "cmdKillIECookies" || ieAll) && !Gone(root + kIe + "Cookie1.txt")) {
    wrong += "IE cookies shown as killed, Cookie1.txt still there; ";
  }
  if (c.soundIe && (button == "cmdKillIECache" || ieAll) && !Gone(root + kIe + "page.htm")) {
    wrong += "IE cache shown as killed, page.htm still there; ";
  }
  return wrong;
}

class HostileTree : public ::testing::TestWithParam<HostileCase> {};

// Every button over the tree, each in a child process with a time limit: no hang, no crash,
// nothing lost, nothing outside the root changed, and the user told what happened: the expected
// messages, never silence, never a success after a failure or one the files do not bear out.
TEST_P(HostileTree, EveryButtonIsSafeAndTellsTheUser) {
  const HostileCase& c = GetParam();
  ++corpusCases;
  const bool drop = c.unprivileged && CanDropPrivileges();
  const TempTree scratch(TempTree::Where::Memory);
  const TreeBuilder root(scratch.Dir() + "root"), outside(scratch.Dir() + "outside");
  root.Dir("");
  if (c.buildOnce) c.buildOnce(root);
  const std::vector<std::string> once = EntryNames(root.Top());
  const std::set<std::string> keep(once.begin(), once.end());
  Tally tally(c.name, true);
  for (const Button& button : kButtons) {
    Build(c, root, outside, keep);
    if (drop) ChownTree(scratch.Dir(), 65534, 65534);
    const TreeState prefsBefore = PrefsState(root.Top());
    const TreeState outsideBefore = ReadTreeState(outside.Top());
    const ChildOutcome child = RunInChild(
        [&] {
          Rig rig;
          Click(rig, button, root.Top() + "/");
          return WithoutCaptions(rig.log);
        },
        ChildOptions{c.timeoutSeconds, drop, -1});
    ++tally.runs;
    const std::string where = c.name + ", " + button.name;
    tally.Hang(child.timedOut ? child.Describe() : "", where);
    tally.Crash(!child.timedOut && !(child.exited && child.exitCode == 0) ? child.Describe() : "",
                where);
    tally.Lost(PrefsLost(prefsBefore, PrefsState(root.Top())), where);
    tally.Outside(TreeDifferences(outsideBefore, ReadTreeState(outside.Top())), where);
    if (child.timedOut || !child.exited) continue;

    const std::string seen = Signature(child.events);
    const auto it = c.expect.find(button.name);
    const std::string expected = it != c.expect.end()                         ? it->second
                                 : std::string(button.name) == "cmdKillIEAll" ? "ok ok"
                                                                              : "ok";
    std::string shown;
    for (const Event& e : child.events) shown += e.text + " | ";
    const std::string rules = MessageRuleBreaks(child.events, button);
    const bool falseSuccess =
        seen.find("ok") != std::string::npos && expected.find("ok") == std::string::npos;
    tally.SuccessAfter(falseSuccess ? "shown: " + seen + " (" + shown + ")" : rules, where);
    tally.SuccessAfter(SuccessNotDone(c, button.name, seen, root.Top() + "/"), where);
    tally.Untold(seen == expected || falseSuccess
                     ? ""
                     : "expected \"" + expected + "\", shown \"" + seen + "\": " + shown,
                 where);
    if (c.verify) tally.Untold(c.verify(button.name, root.Top() + "/", shown), where);
  }
  Corpus().Add(tally);
}

INSTANTIATE_TEST_SUITE_P(Corpus, HostileTree, ::testing::ValuesIn(AllHostileCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace sw::test
