// Compares the program's own operations, run in-process, with the standard tools that do the same
// job on identical fixtures, and judges the results against the project's speed and memory targets.
// Exits non-zero when a target is missed.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "Bench.h"
#include "Fixtures.h"

namespace {

using sw::bench::Options;

void Usage() {
  std::fprintf(
      stderr,
      "usage: scrubwarden_bench [--rounds N] [--only search,rewrite,cache,window,wine] "
      "[--tmp DIR]\n"
      "         [--processors N (0: all; default 2, the machine the targets are set for)]\n"
      "         [--dirs N] [--scale-dirs N (0: none)] [--profiles N] [--files-per-leaf N] "
      "[--prefs-mb N]\n"
      "         [--small-prefs-mb N] [--huge-prefs-mb N] [--history-lines N]\n"
      "         [--cache-files N] [--cache-rounds N] [--cache-file-bytes N (0: a browser cache's "
      "mix)]\n"
      "Builds its fixtures in a new directory below --tmp (default $TMPDIR, else /tmp)\n"
      "and removes them at the end. The defaults are the sizes the targets are set for.\n");
  std::exit(2);
}

void ParseOnly(const char* value, Options& o) {
  for (const char* p = value; *p != '\0';) {
    const char* comma = std::strchr(p, ',');
    const std::string name(p, comma ? static_cast<size_t>(comma - p) : std::strlen(p));
    if (name != "search" && name != "rewrite" && name != "cache" && name != "window" &&
        name != "wine") {
      Usage();
    }
    o.only.insert(name);
    p = comma ? comma + 1 : p + name.size();
  }
}

Options Parse(int argc, char** argv) {
  Options o;
  const char* tmp = std::getenv("TMPDIR");
  o.tmp = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  const std::pair<const char*, size_t*> numbers[] = {
      {"--rounds", &o.rounds},
      {"--processors", &o.processors},
      {"--dirs", &o.dirs},
      {"--scale-dirs", &o.scaleDirs},
      {"--profiles", &o.profiles},
      {"--files-per-leaf", &o.filesPerLeaf},
      {"--prefs-mb", &o.prefsMb},
      {"--small-prefs-mb", &o.smallPrefsMb},
      {"--huge-prefs-mb", &o.hugePrefsMb},
      {"--history-lines", &o.historyLines},
      {"--cache-files", &o.cacheFiles},
      {"--cache-rounds", &o.cacheRounds},
      {"--cache-file-bytes", &o.cacheFileBytes},
  };
  for (int i = 1; i < argc; i += 2) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) Usage();
    const char* value = argv[i + 1];
    if (arg == "--tmp") {
      o.tmp = value;
    } else if (arg == "--only") {
      ParseOnly(value, o);
    } else {
      const auto* it = std::find_if(std::begin(numbers), std::end(numbers),
                                    [&](const auto& n) { return arg == n.first; });
      if (it == std::end(numbers)) Usage();
      char* end = nullptr;
      *it->second = static_cast<size_t>(std::strtoull(value, &end, 10));
      if (end == value || *end != '\0') Usage();
    }
  }
  if (o.rounds == 0 || o.cacheRounds == 0 || o.profiles == 0 || o.prefsMb == 0 ||
      o.smallPrefsMb == 0 || o.hugePrefsMb == 0)
    Usage();
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--search-once") == 0) {
    return sw::bench::SearchOnceMain(argc, argv);
  }
  const Options o = Parse(argc, argv);
  const std::string held = sw::bench::HoldToProcessors(o.processors);
  if (held.empty()) {
    std::fprintf(stderr, "scrubwarden_bench: cannot choose the processors to run on\n");
    return 2;
  }
  sw::bench::Progress("every side runs on processors %s\n", held.c_str());
  std::string work = o.tmp + "/scrubwarden-bench-XXXXXX";
  if (mkdtemp(work.data()) == nullptr) {
    std::perror(work.c_str());
    return 2;
  }
  const auto wanted = [&](const char* name) { return o.only.empty() || o.only.count(name) != 0; };
  std::vector<sw::bench::Row> rows;
  int status = 0;
  try {
    const long baseline = sw::bench::BaselineKb();
    for (const char* group : {"search", "window", "rewrite", "cache", "wine"}) {
      if (!wanted(group)) continue;
      const std::string dir = work + "/" + group;
      sw::bench::MakeDirs(dir);
      const std::string g = group;
      auto more = g == "search"    ? sw::bench::SearchRows(o, dir)
                  : g == "window"  ? sw::bench::WindowRows(o, dir)
                  : g == "rewrite" ? sw::bench::RewriteRows(o, dir)
                  : g == "cache"   ? sw::bench::CacheRows(o, dir)
                                   : sw::bench::WineRows(o, dir);
      rows.insert(rows.end(), more.begin(), more.end());
      sw::bench::RemoveTree(dir);
    }
    status = sw::bench::PrintTable(rows, baseline, sw::bench::ProcessorsText()) ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "scrubwarden_bench: %s\n", e.what());
    status = 2;
  }
  sw::bench::RemoveTree(work);
  return status;
}
