#include "Bench.h"
#include "BenchRig.h"
#include "Fixtures.h"

namespace sw::bench {
namespace {

constexpr const char* kSummary =
    "Successful!   1 profile(s) protected with Scrubwarden.  The cache was killed.  ";
constexpr const char* kProfile = "/.mozilla/seamonkey/k3x9a2b1.default/";

// A home directory as the browser leaves it: one profile with its preferences and a full cache.
void MakeHome(const std::string& home, const std::string& prefs, const Options& o) {
  RemoveTree(home);
  FillCache(home + kProfile + "Cache", o.cacheFiles, o.cacheFileBytes);
  CopyFile(prefs, home + kProfile + "prefs.js");
}

// What is left in the cache after a side ran: nothing, when the side did its work. The file
// system's deferred work for those deletions is done here, untimed, so that the next side does
// not wait for it.
Sample Checked(Sample s, const std::string& home) {
  const size_t left = CountEntries(home + kProfile + "Cache");
  if (s.error.empty() && left != 0) s.error = std::to_string(left) + " files left in Cache";
  SyncFileSystem(home);
  return s;
}

}  // namespace

std::vector<Row> CacheRows(const Options& o, const std::string& work) {
  const std::string ours = work + "/ours", find = work + "/find", bleach = work + "/bleachbit";
  const std::string prefs = work + "/prefs.js";
  WritePrefs(prefs, 4096, 10);
  Progress("cache: %zu files a fixture, three fixtures a round\n", o.cacheFiles);

  Side oursSide{"Scrubwarden", {}}, findSide{"`find CACHE -maxdepth 1 -type f -delete`", {}},
      bleachSide{"`bleachbit --clean seamonkey.cache`", {}};
  const Run runOurs = [&] {
    return Checked(InChild([&] {
                     BenchRig rig(ours + "/.mozilla/seamonkey/");
                     rig.main.cmdKillNSCache_Click();
                     if (rig.ui.messages != std::vector<std::string>{kSummary}) {
                       return "unexpected message: " +
                              (rig.ui.messages.empty() ? "none" : rig.ui.messages.front());
                     }
                     return std::string();
                   }),
                   ours);
  };
  const Run runFind = [&] {
    const std::string cache = find + kProfile + "Cache";
    return Checked(RunTool({"find", cache, "-maxdepth", "1", "-type", "f", "-delete"}, {}), find);
  };
  const Run runBleach = [&] {
    return Checked(RunTool({"bleachbit", "--clean", "seamonkey.cache"}, {"HOME=" + bleach}),
                   bleach);
  };
  const auto prepare = [&] {
    for (const std::string& home : {ours, find, bleach}) MakeHome(home, prefs, o);
    SyncFileSystem(work);
  };
  const auto finish = [&] {
    for (const std::string& home : {ours, find, bleach}) RemoveTree(home);
    SyncFileSystem(work);
  };
  PairedRounds(o.cacheRounds,
               {{&oursSide, runOurs}, {&findSide, runFind}, {&bleachSide, runBleach}}, prepare,
               finish);

  const std::string work1 =
      "the Netscape cache step (`cmdKillNSCache_Click`) over one profile whose "
      "\"Cache\" holds " +
      std::to_string(o.cacheFiles) + " files";
  return {Row{work1, oursSide, findSide, Target::kRatioAtMost, 1.05},
          // On files that hold data the file system's own work dominates both sides; the ratio is
          // shown as measured.
          Row{"the same deletion", oursSide, bleachSide, Target::kNone, 0}};
}

}  // namespace sw::bench
