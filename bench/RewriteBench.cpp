#include <sys/stat.h>

#include "Bench.h"
#include "BenchRig.h"
#include "Fixtures.h"

namespace sw::bench {
namespace {

constexpr const char* kSummary =
    "Successful!   1 profile(s) protected with Scrubwarden.  The URL history was killed.  ";

long long SizeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// The history reset of the one profile below `root`, checked by its message and its backup.
Sample ResetHistory(const std::string& root, long long originalSize) {
  Sample s = InChild([&] {
    BenchRig rig(root);
    rig.main.cmdKillNS_Click();
    if (rig.ui.messages != std::vector<std::string>{kSummary}) {
      return "unexpected message: " + (rig.ui.messages.empty() ? "none" : rig.ui.messages.front());
    }
    return std::string();
  });
  if (s.error.empty() && SizeOf(root + "profile/PREFS.BAK") != originalSize) {
    s.error = "PREFS.BAK is not the old file";
  }
  if (s.error.empty() && SizeOf(root + "profile/prefs.js") <= 0) s.error = "prefs.js is missing";
  return s;
}

Sample Add(Sample a, const Sample& b) {
  a.seconds += b.seconds;
  a.peakKb = std::max(a.peakKb, b.peakKb);
  if (a.error.empty()) a.error = b.error;
  return a;
}

}  // namespace

std::vector<Row> RewriteRows(const Options& o, const std::string& work) {
  const std::string large = work + "/large.js", small = work + "/small.js";
  Progress("rewrite: writing %zu MB and %zu MB preference files...\n", o.prefsMb, o.smallPrefsMb);
  WritePrefs(large, o.prefsMb << 20, o.historyLines);
  WritePrefs(small, o.smallPrefsMb << 20, o.historyLines * o.smallPrefsMb / o.prefsMb);
  const long long largeSize = SizeOf(large), smallSize = SizeOf(small);
  const std::string ours = work + "/ours/", oursSmall = work + "/small/", tool = work + "/tool/";

  Side oursSide{"Scrubwarden", {}}, cpSide{"`cp` of the same file twice, then `sync` of both", {}},
      smallSide{"Scrubwarden, small file", {}};
  const Run runOurs = [&] { return ResetHistory(ours, largeSize); };
  const Run runSmall = [&] { return ResetHistory(oursSmall, smallSize); };
  const Run runCp = [&] {
    const std::string in = tool + "prefs.js", a = tool + "copy1.js", b = tool + "copy2.js";
    Sample s = RunTool({"cp", in, a}, {});
    s = Add(s, RunTool({"cp", in, b}, {}));
    s = Add(s, RunTool({"sync", a, b}, {}));
    if (s.error.empty() && (SizeOf(a) != largeSize || SizeOf(b) != largeSize)) s.error = "bad copy";
    return s;
  };
  // Each round starts from fresh copies, on disk, so no side pays for another's writes.
  const auto prepare = [&] {
    for (const std::string& dir : {ours, oursSmall, tool}) {
      RemoveTree(dir);
      MakeDirs(dir + "profile");
    }
    CopyFile(large, ours + "profile/prefs.js");
    CopyFile(small, oursSmall + "profile/prefs.js");
    CopyFile(large, tool + "prefs.js");
    SyncFileSystem(work);
  };
  const auto finish = [&] {
    for (const std::string& dir : {ours, oursSmall, tool}) RemoveTree(dir);
    SyncFileSystem(work);
  };
  PairedRounds(o.rounds, {{&oursSide, runOurs}, {&cpSide, runCp}, {&smallSide, runSmall}}, prepare,
               finish);

  // Memory is judged up to a far larger file, rewritten once: its peak, not its time, is wanted.
  const std::string huge = work + "/huge.js", oursHuge = work + "/huge/";
  Progress("rewrite: writing a %zu MB preference file...\n", o.hugePrefsMb);
  WritePrefs(huge, o.hugePrefsMb << 20, o.historyLines * o.hugePrefsMb / o.prefsMb);
  MakeDirs(oursHuge + "profile");
  CopyFile(huge, oursHuge + "profile/prefs.js");
  RemoveTree(huge);
  SyncFileSystem(work);
  Side hugeSide{"Scrubwarden, " + std::to_string(o.hugePrefsMb) + " MB file",
                {ResetHistory(oursHuge, SizeOf(oursHuge + "profile/prefs.js"))}};
  RemoveTree(oursHuge);

  char work1[160], work2[160], work3[160];
  std::snprintf(work1, sizeof work1,
                "the URL-history reset (`cmdKillNS_Click`) of one %zu MB \"prefs.js\" (%zu history "
                "lines among other lines)",
                o.prefsMb, o.historyLines);
  std::snprintf(work2, sizeof work2, "peak memory of the rewrite for a %zu MB and a %zu MB file",
                o.smallPrefsMb, o.prefsMb);
  std::snprintf(work3, sizeof work3, "peak memory of the rewrite for a %zu MB and a %zu MB file",
                o.smallPrefsMb, o.hugePrefsMb);
  return {
      Row{work1, oursSide, cpSide, Target::kRatioAtMost, 1.3},
      Row{work2, smallSide, Side{"each other", oursSide.samples}, Target::kSamePeakWithin, 0.10},
      Row{work3, smallSide, Side{"each other", hugeSide.samples}, Target::kSamePeakWithin, 0.10}};
}

}  // namespace sw::bench
