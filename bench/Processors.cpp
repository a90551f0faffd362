#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "Bench.h"

namespace sw::bench {
namespace {

struct Held {
  std::vector<int> allowed;  // the processors the benchmark may run on
  size_t wanted = 0;         // how many of them every side runs on; 0: all
  std::vector<int> cpus;     // those it runs on now
  double trip = 0;           // their slowest round trip, when they were chosen
  double slowest = 0;        // that of the slowest pair of all, then
  size_t choices = 0;        // times they were chosen
};
Held held;

bool PinTo(int cpu) {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  return pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
}

// Nanoseconds for a cache line to go from processor a to b and back, the best of `attempts`;
// 0 when the threads could not be placed there.
double RoundTrip(int a, int b, int attempts) {
  constexpr int kTrips = 20000;
  double best = 1e9;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    std::atomic<int> ball{0};
    std::atomic<bool> pinned{true};
    std::thread partner([&] {
      if (!PinTo(b)) pinned = false;
      for (int i = 0; i < kTrips; ++i) {
        while (ball.load(std::memory_order_acquire) != 1) {
        }
        ball.store(0, std::memory_order_release);
      }
    });
    const bool mine = PinTo(a);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kTrips; ++i) {
      ball.store(1, std::memory_order_release);
      while (ball.load(std::memory_order_acquire) != 0) {
      }
    }
    const auto end = std::chrono::steady_clock::now();
    partner.join();
    if (!mine || !pinned) return 0;
    best = std::min(best, std::chrono::duration<double, std::nano>(end - start).count() / kTrips);
  }
  return best;
}

bool Apply(const std::vector<int>& cpus) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int cpu : cpus) CPU_SET(cpu, &set);
  return sched_setaffinity(0, sizeof set, &set) == 0;
}

// The processors of a machine that has only `wanted` share their caches; on a bigger one (a
// virtual machine above all) two processors may pass data between them several times slower
// than two others. The set chosen is the one that passes it fastest: the nearest pair of all, then
// each time the processor nearest to those chosen.
bool Choose() {
  const std::vector<int>& cpus = held.allowed;
  const size_t n = cpus.size();
  std::vector<std::vector<double>> trip(n, std::vector<double>(n, 0));
  held.slowest = 0;
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      trip[i][j] = trip[j][i] = RoundTrip(cpus[i], cpus[j], 3);
      held.slowest = std::max(held.slowest, trip[i][j]);
    }
  }
  std::vector<size_t> in;
  held.trip = 0;
  while (in.size() < held.wanted) {
    size_t best = n;
    double bestCost = 0;
    for (size_t k = 0; k < n; ++k) {
      if (std::find(in.begin(), in.end(), k) != in.end()) continue;
      double cost = in.empty() ? 1e9 : 0;
      for (size_t j = 0; j < n; ++j) {
        if (in.empty() && j != k) cost = std::min(cost, trip[k][j]);
      }
      for (size_t i : in) cost = std::max(cost, trip[i][k]);
      if (best == n || cost < bestCost) {
        best = k;
        bestCost = cost;
      }
    }
    if (!in.empty()) held.trip = std::max(held.trip, bestCost);
    in.push_back(best);
  }
  held.cpus.clear();
  for (size_t i : in) held.cpus.push_back(cpus[i]);
  std::sort(held.cpus.begin(), held.cpus.end());
  ++held.choices;
  return Apply(held.cpus);
}

std::string List(const std::vector<int>& cpus) {
  std::string list;
  for (int cpu : cpus) {
    if (!list.empty()) list += ',';
    list += std::to_string(cpu);
  }
  return list;
}

}  // namespace

std::string HoldToProcessors(size_t count) {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return "";
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &set)) held.allowed.push_back(cpu);
  }
  held.wanted = count > 0 && count < held.allowed.size() ? count : 0;
  if (held.wanted == 0) {
    held.cpus = held.allowed;
    return List(held.cpus);
  }
  return Choose() ? List(held.cpus) : "";
}

void KeepProcessorsNear() {
  if (held.wanted != 2) return;
  // The system may move a virtual machine's processors: a pair near at first can be far later.
  const double now = RoundTrip(held.cpus[0], held.cpus[1], 1);
  const bool moved = now > std::max(2 * held.trip, held.trip + 100);
  if (!(moved ? Choose() : Apply(held.cpus))) return;
  if (moved) {
    Progress("  processors %s now: %.0f ns there and back, where the pair before took %.0f ns\n",
             List(held.cpus).c_str(), held.trip, now);
  }
}

std::string ProcessorsText() {
  if (held.wanted == 0) return "every processor it may use (" + List(held.cpus) + ")";
  char text[256];
  std::snprintf(text, sizeof text,
                "the %zu of %zu that pass a cache line between them fastest (%s: %.0f ns there "
                "and back, against %.0f ns for the slowest pair), checked before every round "
                "and chosen anew %zu times",
                held.wanted, held.allowed.size(), List(held.cpus).c_str(), held.trip, held.slowest,
                held.choices - 1);
  return text;
}

Run OnEveryProcessor(Run run) {
  return [run] {
    if (!Apply(held.allowed)) return Sample{0, 0, "the system refused every processor"};
    Sample s = run();
    Apply(held.cpus);
    return s;
  };
}

std::string FdName(bool everyProcessor) {
  const size_t count = everyProcessor ? held.allowed.size() : held.cpus.size();
  const std::string cores = count == 2 ? "both cores" : std::to_string(count) + " processors";
  return "`fdfind -u -g prefs.js ROOT` (" + cores + ")";
}

}  // namespace sw::bench
