#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/common/NameRules.h"

namespace {

using sw::MatchesPattern;

// Names as a cache or a profile folder holds them.
std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (unsigned i = 0; i < 256; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%08Xd01", i * 2654435761u);
    names.emplace_back(name);
  }
  for (const char* n : {"prefs.js", "PREFS.JS", "cookies.txt", "Cookie.txt", "Cookies", "Cache",
                        "bookmarks.htm", "MyCookie.txt", "prefs.js.bak", "a.b.c.d"}) {
    names.emplace_back(n);
  }
  return names;
}

void BM_Match(benchmark::State& state, const char* pattern) {
  const std::vector<std::string> names = Names();
  size_t matched = 0;
  for (auto _ : state) {
    for (const std::string& name : names) matched += MatchesPattern(pattern, name);
  }
  benchmark::DoNotOptimize(matched);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * names.size()));
}
BENCHMARK_CAPTURE(BM_Match, every_name, "*.*");
BENCHMARK_CAPTURE(BM_Match, cookie_prefix, "Cookie*.*");
BENCHMARK_CAPTURE(BM_Match, suffix, "*.js");
BENCHMARK_CAPTURE(BM_Match, question_marks, "????????d01");
BENCHMARK_CAPTURE(BM_Match, backtracking, "*a*b*c*.*");

// The listing order, which every listing sorts by.
void BM_CompareNames(benchmark::State& state) {
  const std::vector<std::string> names = Names();
  int sum = 0;
  for (auto _ : state) {
    for (size_t i = 1; i < names.size(); ++i) sum += sw::CompareNames(names[i - 1], names[i]);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * (names.size() - 1)));
}
BENCHMARK(BM_CompareNames);

}  // namespace
