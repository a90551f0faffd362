#include <sched.h>

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "Bench.h"

namespace sw::bench {

void PairedRounds(size_t rounds, std::vector<std::pair<Side*, Run>> sides,
                  const std::function<void()>& prepare, const std::function<void()>& finish,
                  ProcessorTurns* turns) {
  for (size_t r = 0; r < rounds; ++r) {
    KeepProcessorsNear();
    if (turns != nullptr) turns->NextRound();
    if (prepare) prepare();
    Progress("  round %zu:", r + 1);
    for (size_t k = 0; k < sides.size(); ++k) {
      auto& [side, run] = sides[(r + k) % sides.size()];
      side->samples.push_back(run());
      Progress(" %s %.3f s;", side->name.c_str(), side->samples.back().seconds);
    }
    Progress("\n");
    if (finish) finish();
  }
}

size_t ProcessorTurns::Count() const {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof set, &set) == 0 ? static_cast<size_t>(CPU_COUNT(&set)) : 0;
}

Run ProcessorTurns::Hold(Run run) const {
  return [this, run] {
    cpu_set_t all, one;
    if (sched_getaffinity(0, sizeof all, &all) != 0) return run();
    // Those of the process now: the benchmark may have moved it since.
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &all)) cpus.push_back(cpu);
    }
    if (cpus.size() < 2) return run();
    CPU_ZERO(&one);
    CPU_SET(cpus[round_ % cpus.size()], &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0) return run();
    Sample s = run();
    sched_setaffinity(0, sizeof all, &all);
    return s;
  };
}

void Progress(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fflush(stderr);
}

}  // namespace sw::bench
