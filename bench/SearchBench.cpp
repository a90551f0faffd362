#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "Bench.h"
#include "BenchRig.h"
#include "Fixtures.h"
#include "support/MainTestAccess.h"

namespace sw::bench {
namespace {

std::string Mismatch(const char* what, size_t got, size_t expected) {
  return std::string(what) + " found " + std::to_string(got) + ", expected " +
         std::to_string(expected);
}

// The search of `file` in `root`, which holds one chain.
Run ChainRun(const std::string& root, const std::string& file) {
  return [root, file] {
    return InChild([&] {
      BenchRig rig(root + "/");
      MainTestAccess::NetscapeDir(rig.main) = root + "/";
      MainTestAccess::FindProfileFiles(rig.main, file);
      const size_t found = rig.main.NoneFound() ? 0 : rig.main.FoundFiles().size();
      return found == 1 ? std::string() : Mismatch("FindProfileFiles", found, 1);
    });
  };
}

// Deep chains of directories named like the file searched for, each against the chain of
// ordinary names in the same rounds: the search walks each directory once, whatever the names.
std::vector<Row> ChainRows(const Options& o, const std::string& work) {
  constexpr size_t kLevels = 2000;
  Progress("search: chains of %zu directories...\n", kLevels);
  std::vector<Row> rows;
  for (const auto& [name, file] : std::vector<std::pair<std::string, std::string>>{
           {"prefs.js", "prefs.js"}, {"cookies.txt", "cookies.txt"}, {"Cache", "prefs.js"}}) {
    const ChainPair chains = MakeChainPair(work, name, kLevels);
    const auto title = [&](const std::string& n) {
      return "`FindProfileFiles` for \"" + file + "\" below " + std::to_string(kLevels) +
             " directories named \"" + n + "\"";
    };
    Side named{title(name), {}}, plain{title(chains.plainName), {}};
    ProcessorTurns cpu;
    const Run runNamed = cpu.Hold(ChainRun(chains.root, file)),
              runPlain = cpu.Hold(ChainRun(chains.plainRoot, file));
    runNamed();
    runPlain();
    PairedRounds(o.rounds, {{&named, runNamed}, {&plain, runPlain}}, nullptr, nullptr, &cpu);
    RemoveChainPair(chains);
    rows.push_back(Row{"a chain of directories named like what is searched", named, plain,
                       Target::kRatioAtMost, 3});
  }
  return rows;
}

// A chain of as many directories as the search tree has, one letter each, against the same number
// side by side: the walk costs what the tree costs, whatever its depth, and its memory stays small.
std::vector<Row> DeepChainRows(const Options& o, const std::string& work) {
  const std::string chainRoot = work + "/deep", flatRoot = work + "/flat";
  MakeDirs(chainRoot);
  MakeDirs(flatRoot);
  Progress("search: a chain of %zu directories, and as many side by side...\n", o.dirs);
  MakeChain(chainRoot, "d", o.dirs, true);
  MakeFlatTree(flatRoot, o.dirs);
  SyncFileSystem(work);
  Side chain{"a chain " + std::to_string(o.dirs) + " deep", {}},
      flat{std::to_string(o.dirs) + " side by side", {}};
  ProcessorTurns cpu;
  const Run runChain = ChainRun(chainRoot, "prefs.js"), runFlat = ChainRun(flatRoot, "prefs.js");
  runChain();
  runFlat();
  PairedRounds(std::min<size_t>(o.rounds, 5), {{&chain, runChain}, {&flat, runFlat}}, nullptr,
               nullptr);
  RemoveChain(chainRoot, "d");
  RemoveTree(flatRoot);
  const std::string work1 = "`FindProfileFiles` for \"prefs.js\" below a chain of " +
                            std::to_string(o.dirs) + " directories named \"d\"";
  return {Row{work1, chain, flat, Target::kRatioAtMost, 3},
          Row{"peak memory of the same search", chain, {}, Target::kPeakAtMost, 64}};
}

// The floor walker on `threads` threads, in a child of its own; it must read every directory.
Run FloorRun(const std::string& root, unsigned threads, size_t directories) {
  return [root, threads, directories] {
    return InChild([&] {
      const size_t read = FloorWalk(root, threads);
      return read == directories ? std::string() : Mismatch("the floor walker", read, directories);
    });
  };
}

std::string FloorName(unsigned threads) {
  return "the floor walker, " + std::to_string(threads) + (threads == 1 ? " thread" : " threads");
}

// Empties the page cache (written data first), so that the next side reads the tree from the
// disk; "" when done, else why it cannot be.
std::string DropCaches() {
  sync();
  const int fd = open("/proc/sys/vm/drop_caches", O_WRONLY | O_CLOEXEC);
  if (fd < 0) return "emptying the page cache needs root";
  const bool done = write(fd, "3\n", 2) == 2;
  close(fd);
  return done ? "" : "the system refused to empty the page cache";
}

// The first search after the system let the tree's directory blocks go: every side starts with
// an empty page cache. The readers ahead of the search meet a disk that answers many outstanding
// reads far faster than one at a time.
std::vector<Row> ColdRows(const Options& o, const std::string& root, size_t directories,
                          const Run& runOurs, const Run& runFd) {
  const std::string work = "the same search, page cache emptied before each side";
  const std::string why = DropCaches();
  if (!why.empty()) {
    Row row{work, {"Scrubwarden", {}}, {FloorName(16), {}}, Target::kRatioAtMost, 1.3};
    row.skipped = why;
    Row everywhere{"the same, cold, on every processor",
                   {"Scrubwarden, every processor", {}},
                   {FdName(true), {}},
                   Target::kRatioAtMost,
                   0.95};
    everywhere.skipped = why;
    return {row, everywhere};
  }
  Progress("search: cold, the page cache emptied before each side...\n");
  auto cold = [](Run run) -> Run {
    return [run] {
      const std::string why = DropCaches();
      if (!why.empty()) return Sample{0, 0, why};
      return run();
    };
  };
  Side ours{"Scrubwarden", {}}, fd{FdName(), {}};
  std::vector<Side> floors;
  for (const unsigned threads : {1u, 2u, 16u}) floors.push_back(Side{FloorName(threads), {}});
  std::vector<std::pair<Side*, Run>> sides = {{&ours, cold(runOurs)}, {&fd, cold(runFd)}};
  const unsigned threads[] = {1, 2, 16};
  for (size_t i = 0; i < floors.size(); ++i) {
    sides.emplace_back(&floors[i], cold(FloorRun(root, threads[i], directories)));
  }
  PairedRounds(std::min<size_t>(o.rounds, 3), sides, nullptr, nullptr);
  std::vector<Row> rows = {Row{work, ours, floors[2], Target::kRatioAtMost, 1.3},
                           Row{"the same, cold", ours, fd, Target::kRatioAtMost, 0.7},
                           Row{"the same, cold", ours, floors[0], Target::kNone, 0},
                           Row{"the same, cold", ours, floors[1], Target::kNone, 0}};
  // On every processor of a large machine fdfind's threads read the disk about as fast as it
  // answers: what the floor walker shows there is the disk's own limit.
  Progress("search: cold, on every processor...\n");
  Side oursAll{"Scrubwarden, every processor", {}}, fdAll{FdName(true), {}},
      floorAll{FloorName(16) + ", every processor", {}};
  PairedRounds(std::min<size_t>(o.rounds, 3),
               {{&oursAll, cold(OnEveryProcessor(runOurs))},
                {&fdAll, cold(OnEveryProcessor(runFd))},
                {&floorAll, cold(OnEveryProcessor(FloorRun(root, 16, directories)))}},
               nullptr, nullptr);
  const std::string everywhere = "the same, cold, on every processor";
  rows.push_back(Row{everywhere, oursAll, fdAll, Target::kRatioAtMost, 0.95});
  rows.push_back(Row{everywhere, oursAll, floorAll, Target::kRatioAtMost, 1.05});
  return rows;
}

}  // namespace

std::string SearchOnce(const std::string& root, size_t profiles) {
  BenchRig rig(root + "/");
  MainTestAccess::NetscapeDir(rig.main) = root + "/";
  MainTestAccess::FindProfileFiles(rig.main, "prefs.js");
  const size_t found = rig.main.NoneFound() ? 0 : rig.main.FoundFiles().size();
  return found == profiles ? std::string() : Mismatch("FindProfileFiles", found, profiles);
}

std::vector<Row> SearchRows(const Options& o, const std::string& work) {
  const std::string root = work + "/tree";
  MakeDirs(root);
  Progress("search: building %zu directories with %zu profiles...\n", o.dirs, o.profiles);
  const size_t made = MakeSearchTree(root, o.dirs, o.profiles, o.filesPerLeaf);
  SyncFileSystem(root);

  Side ours{"Scrubwarden", {}}, find{"`find ROOT -iname prefs.js`", {}}, fd{FdName(), {}},
      floor1{FloorName(1), {}}, floor2{FloorName(2), {}}, floor16{FloorName(16), {}};
  ProcessorTurns cpu;
  // The search reads ahead on threads of its own, so it runs on every processor, as fdfind and
  // the floor walkers on more than one thread do.
  const Run runOurs = [&] { return InChild([&] { return SearchOnce(root, o.profiles); }); };
  auto tool = [&](std::vector<std::string> argv) -> Run {
    return [&o, argv] {
      size_t lines = 0;
      Sample s = RunTool(argv, {}, &lines);
      if (s.error.empty() && lines != o.profiles)
        s.error = Mismatch(argv[0].c_str(), lines, o.profiles);
      return s;
    };
  };
  const Run runFind = cpu.Hold(tool({"find", root, "-iname", "prefs.js"}));
  const Run runFd = tool({"fdfind", "-u", "-g", "prefs.js", root});
  const size_t directories = made + 1;  // with the root
  const Run runFloor1 = cpu.Hold(FloorRun(root, 1, directories));
  const Run runFloor2 = FloorRun(root, 2, directories),
            runFloor16 = FloorRun(root, 16, directories);
  if (cpu.Count() > 1)
    Progress("search: find and the one-thread floor on one processor a round, in turn\n");
  // Caches warm: one untimed run of each side first.
  for (const Run& run : {runOurs, runFind, runFd, runFloor1}) run();
  SyncFileSystem(root);  // the first reads stamp access times; those writes go out now
  PairedRounds(o.rounds,
               {{&ours, runOurs},
                {&find, runFind},
                {&fd, runFd},
                {&floor1, runFloor1},
                {&floor2, runFloor2},
                {&floor16, runFloor16}},
               nullptr, nullptr, &cpu);

  const std::string work1 = "`FindProfileFiles` for \"prefs.js\" below " + std::to_string(made) +
                            " directories holding " + std::to_string(o.profiles) +
                            " profiles, caches warm";
  std::vector<Row> rows = {Row{work1, ours, find, Target::kRatioAtMost, 0.6},
                           Row{"the same search", ours, fd, Target::kRatioAtMost, 0.8},
                           Row{"the same search", ours, floor2, Target::kRatioAtMost, 1.3},
                           Row{"the same search", ours, floor1, Target::kNone, 0},
                           Row{"the same search", ours, floor16, Target::kNone, 0}};
  for (Row& row : ColdRows(o, root, directories, runOurs, runFd)) rows.push_back(std::move(row));
  for (Row& row : DiskRows(o, work)) rows.push_back(std::move(row));
  for (Row& row : ChainRows(o, work)) rows.push_back(std::move(row));
  for (Row& row : DeepChainRows(o, work)) rows.push_back(std::move(row));
  RemoveTree(root);
  for (Row& row : ScaleRows(o, work)) rows.push_back(std::move(row));
  return rows;
}

}  // namespace sw::bench
