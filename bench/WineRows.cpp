// The Windows program's search under Wine, in a Wine prefix of its own: chains of folders named
// like what is searched against chains of ordinary names, and chains against Wine's own floor
// (each folder opened from its parent's handle and listed, nothing else) at two depths. Wine opens
// every name by its whole host path and resolves that path again for the handle's name, so its
// own cost grows faster than the depth: the search is judged against that floor, which it must
// follow at a constant ratio, and against a flat tree only for comparison.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "Bench.h"
#include "Fixtures.h"

namespace sw::bench {

namespace {

// Runs `command` (a shell command line of our own making) and reads its one line of output:
// "SECONDS COUNT". The count must be `expected`.
Sample RunWine(const std::string& command, size_t expected) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return Sample{0, 0, "cannot start wine"};
  double seconds = 0;
  size_t count = 0;
  const bool read = std::fscanf(pipe, "%lf %zu", &seconds, &count) == 2;
  const int status = pclose(pipe);
  if (!read || status != 0) return Sample{0, 0, "no result from " + command};
  if (count != expected) {
    return Sample{seconds, 0,
                  "found " + std::to_string(count) + ", not " + std::to_string(expected)};
  }
  return Sample{seconds, 0, {}};
}

// "Z:\tmp\x\" for "/tmp/x": Wine's drive Z: is the host's root.
std::string DosPath(const std::string& path) {
  std::string dos = "Z:" + path + "/";
  for (char& c : dos) {
    if (c == '/') c = '\\';
  }
  return dos;
}

struct WinePrefix {
  std::string env;  // "WINEPREFIX=... WINEDEBUG=-all " for each command
  bool made = false;

  explicit WinePrefix(const std::string& dir) {
    env = "WINEPREFIX='" + dir + "' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' ";
    made = std::system((env + "wine wineboot --init >/dev/null 2>&1 </dev/null").c_str()) == 0;
    // One server for every run, warm (it answers 2 when wineboot's is still there: that one stays).
    if (made) std::system((env + "wineserver -p >/dev/null 2>&1 </dev/null").c_str());
  }
  ~WinePrefix() { std::system((env + "wineserver -k >/dev/null 2>&1 </dev/null").c_str()); }

  Run Search(const std::string& root, const std::string& file) const {
    const std::string command = env + "wine '" SCRUBWARDEN_WINESEARCH "' search '" + DosPath(root) +
                                "' '" + file + "' 2>/dev/null </dev/null";
    return [command] { return RunWine(command, 1); };
  }
  Run Floor(const std::string& root, size_t folders) const {
    const std::string command = env + "wine '" SCRUBWARDEN_WINESEARCH "' floor '" + DosPath(root) +
                                "' 2>/dev/null </dev/null";
    return [command, folders] { return RunWine(command, folders); };
  }
};

std::vector<Row> Skipped(const std::string& why) {
  Row row{"the search of the Windows program under Wine", {}, {}, Target::kNone, 0};
  row.skipped = why;
  return {row};
}

}  // namespace

std::vector<Row> WineRows(const Options& o, const std::string& work) {
  struct stat helper {};
  if (stat(SCRUBWARDEN_WINESEARCH, &helper) != 0) {
    return Skipped("no Windows build of scrubwarden_winesearch (scripts/bench.sh makes it)");
  }
  if (std::system("command -v wine >/dev/null && command -v wineserver >/dev/null") != 0) {
    return Skipped("Wine is not installed");
  }
  Progress("wine: a prefix of its own...\n");
  const WinePrefix wine(work + "/prefix");
  if (!wine.made) return Skipped("no Wine prefix could be made");
  const size_t rounds = std::min<size_t>(o.rounds, 3);
  std::vector<Row> rows;

  // Wine opens each name by its host path, which must stay below PATH_MAX: 300 levels of these.
  constexpr size_t kNamedLevels = 300;
  Progress("wine: chains of %zu folders named like what is searched...\n", kNamedLevels);
  for (const auto& [name, file] : std::vector<std::pair<std::string, std::string>>{
           {"prefs.js", "prefs.js"}, {"cookies.txt", "cookies.txt"}, {"Cache", "prefs.js"}}) {
    const ChainPair chains = MakeChainPair(work, name, kNamedLevels);
    const auto title = [&](const std::string& n) {
      return "scrubwarden.exe: `FindProfileFiles` for \"" + file + "\" below " +
             std::to_string(kNamedLevels) + " directories named \"" + n + "\"";
    };
    Side named{title(name), {}}, plain{title(chains.plainName), {}};
    PairedRounds(
        rounds,
        {{&named, wine.Search(chains.root, file)}, {&plain, wine.Search(chains.plainRoot, file)}},
        nullptr, nullptr);
    RemoveChainPair(chains);
    rows.push_back(Row{"under Wine: a chain of directories named like what is searched", named,
                       plain, Target::kRatioAtMost, 3});
  }

  // One-letter chains at two depths, each against Wine's floor on the same chain: the same ratio
  // at both says the search adds a constant cost a folder, whatever its depth.
  for (const size_t levels : {size_t{500}, size_t{1000}}) {
    Progress("wine: a chain of %zu folders named \"d\"...\n", levels);
    const std::string root = work + "/deep";
    MakeDirs(root);
    MakeChain(root, "d", levels, true);
    Side ours{"scrubwarden.exe: `FindProfileFiles` for \"prefs.js\" below a chain of " +
                  std::to_string(levels) + " directories named \"d\"",
              {}},
        floor{"Wine's floor: each folder opened from its parent and listed", {}};
    PairedRounds(rounds,
                 {{&ours, wine.Search(root, "prefs.js")}, {&floor, wine.Floor(root, levels + 1)}},
                 nullptr, nullptr);
    rows.push_back(
        Row{"under Wine: a chain " + std::to_string(levels) + " deep against Wine's floor", ours,
            floor, Target::kRatioAtMost, 3});
    if (levels == 1000) {
      const std::string flatRoot = work + "/flat";
      MakeDirs(flatRoot);
      MakeFlatTree(flatRoot, levels);
      Side chain{ours.name, {}}, flat{std::to_string(levels) + " side by side", {}};
      PairedRounds(
          1, {{&chain, wine.Search(root, "prefs.js")}, {&flat, wine.Search(flatRoot, "prefs.js")}},
          nullptr, nullptr);
      RemoveTree(flatRoot);
      rows.push_back(Row{"under Wine: the same chain against as many folders side by side", chain,
                         flat, Target::kNone, 0});
    }
    RemoveChain(root, "d");
  }
  return rows;
}

}  // namespace sw::bench
