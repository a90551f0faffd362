#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A chain of `levels` directories named `name` below `root`, a prefs.js at its bottom; made and
// removed through descriptors, as its paths pass PATH_MAX.
void MakeChain(const std::string& root, const std::string& name, int levels) {
  int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int i = 0; i < levels && fd >= 0; ++i) {
    mkdirat(fd, name.c_str(), 0755);
    const int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(fd);
    fd = next;
  }
  if (fd < 0) return;
  const int file = openat(fd, "prefs.js", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (file >= 0) close(file);
  close(fd);
}

void RemoveChain(int dirFd, const std::string& name) {
  const int fd = openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  unlinkat(fd, "prefs.js", 0);
  RemoveChain(fd, name);
  close(fd);
  unlinkat(dirFd, name.c_str(), AT_REMOVEDIR);
}

// The search of `file` in `root`, which holds one chain.
Run ChainRun(const std::string& root, const std::string& file) {
  return [root, file] {
    return InChild([&] {
      BenchRig rig(root + "/");
      MainTestAccess::NetscapeDir(rig.main) = root + "/";
      MainTestAccess::FindProfileFiles(rig.main, file);
      const size_t found = rig.main.NoneFound() ? 0 : rig.main.FoundFiles().size();
      const size_t expected = file == "prefs.js" ? 1 : 0;
      return found == expected ? std::string() : Mismatch("FindProfileFiles", found, expected);
    });
  };
}

// Deep chains of directories named like the file searched for, each against the chain of
// ordinary names in the same rounds: the search walks each directory once, whatever the names.
std::vector<Row> ChainRows(const Options& o, const std::string& work) {
  constexpr int kLevels = 2000;
  Progress("search: chains of %d directories...\n", kLevels);
  std::vector<Row> rows;
  for (const auto& [name, file] : std::vector<std::pair<std::string, std::string>>{
           {"prefs.js", "prefs.js"}, {"cookies.txt", "cookies.txt"}, {"Cache", "prefs.js"}}) {
    // The ordinary chain has names of the same length, so that its paths are as long: what is
    // compared is only that the names are the searched one.
    const std::string plainName(name.size(), 'd');
    const std::string root = work + "/chain-" + name, plainRoot = work + "/chain-" + plainName;
    MakeDirs(root);
    MakeDirs(plainRoot);
    MakeChain(root, name, kLevels);
    MakeChain(plainRoot, plainName, kLevels);
    const auto title = [&](const std::string& n) {
      return "`FindProfileFiles` for \"" + file + "\" below " + std::to_string(kLevels) +
             " directories named \"" + n + "\"";
    };
    Side named{title(name), {}}, plain{title(plainName), {}};
    ProcessorTurns cpu;
    const Run runNamed = cpu.Hold(ChainRun(root, file)),
              runPlain = cpu.Hold(ChainRun(plainRoot, file));
    runNamed();
    runPlain();
    PairedRounds(o.rounds, {{&named, runNamed}, {&plain, runPlain}}, nullptr, nullptr, &cpu);
    for (const auto& [dir, chain] : {std::pair{root, name}, std::pair{plainRoot, plainName}}) {
      const int top = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (top >= 0) {
        RemoveChain(top, chain);
        close(top);
      }
    }
    rows.push_back(Row{"a chain of directories named like what is searched", named, plain,
                       Target::kRatioAtMost, 3});
  }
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

  Side ours{"Scrubwarden", {}}, find{"`find ROOT -iname prefs.js`", {}},
      fd{"`fdfind -u -g prefs.js ROOT` (both cores)", {}};
  ProcessorTurns cpu;
  const Run runOurs =
      cpu.Hold([&] { return InChild([&] { return SearchOnce(root, o.profiles); }); });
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
  if (cpu.Count() > 1)
    Progress("search: ours and find on one processor a round, in turn; fdfind on all\n");
  // Caches warm: one untimed run of each side first.
  runOurs();
  runFind();
  runFd();
  SyncFileSystem(root);  // the first reads stamp access times; those writes go out now
  PairedRounds(o.rounds, {{&ours, runOurs}, {&find, runFind}, {&fd, runFd}}, nullptr, nullptr,
               &cpu);

  const std::string work1 = "`FindProfileFiles` for \"prefs.js\" below " + std::to_string(made) +
                            " directories holding " + std::to_string(o.profiles) +
                            " profiles, caches warm";
  std::vector<Row> rows = {Row{work1, ours, find, Target::kRatioAtMost, 0.6},
                           Row{"the same search", ours, fd, Target::kRatioAtMost, 1.2}};
  for (Row& row : ChainRows(o, work)) rows.push_back(std::move(row));
  RemoveTree(root);
  for (Row& row : ScaleRows(o, work)) rows.push_back(std::move(row));
  return rows;
}

}  // namespace sw::bench
