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

size_t heldTo = 0;  // processors every side runs on

bool PinTo(int cpu) {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  return pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
}

// Nanoseconds for a cache line to go from processor a to b and back, the best of a few tries.
double RoundTrip(int a, int b) {
  constexpr int kTrips = 20000;
  double best = 1e9;
  for (int attempt = 0; attempt < 3; ++attempt) {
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

}  // namespace

std::string HoldToProcessors(size_t count, std::string& why) {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return "";
  std::vector<int> cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
  }
  std::vector<int> chosen = cpus;
  if (count > 0 && count < cpus.size()) {
    // The processors of a machine that has only `count` share their caches; on a bigger one
    // (a virtual machine above all) two processors may pass data between them five times slower
    // than two others. The set chosen is the one that passes it fastest: the first pair, then
    // each time the processor nearest to those chosen.
    std::vector<std::vector<double>> trip(cpus.size(), std::vector<double>(cpus.size(), 0));
    double slowest = 0;
    for (size_t i = 0; i < cpus.size(); ++i) {
      for (size_t j = i + 1; j < cpus.size(); ++j) {
        trip[i][j] = trip[j][i] = RoundTrip(cpus[i], cpus[j]);
        slowest = std::max(slowest, trip[i][j]);
      }
    }
    std::vector<size_t> in;
    double worst = 0;
    while (in.size() < count) {
      size_t best = cpus.size();
      double bestCost = 0;
      for (size_t k = 0; k < cpus.size(); ++k) {
        if (std::find(in.begin(), in.end(), k) != in.end()) continue;
        double cost = 0;
        for (size_t i : in) cost = std::max(cost, trip[i][k]);
        if (in.empty()) {
          // The first of the pair that is nearest of all.
          cost = 1e9;
          for (size_t j = 0; j < cpus.size(); ++j) {
            if (j != k) cost = std::min(cost, trip[k][j]);
          }
        }
        if (best == cpus.size() || cost < bestCost) {
          best = k;
          bestCost = cost;
        }
      }
      if (!in.empty()) worst = std::max(worst, bestCost);
      in.push_back(best);
    }
    chosen.clear();
    for (size_t i : in) chosen.push_back(cpus[i]);
    std::sort(chosen.begin(), chosen.end());
    char text[160];
    std::snprintf(text, sizeof text,
                  "the %zu of %zu that pass a cache line between them fastest: %.0f ns there and "
                  "back, against %.0f ns for the slowest pair",
                  count, cpus.size(), worst, slowest);
    why = text;
  } else {
    why = "every processor it may use";
  }
  cpu_set_t held;
  CPU_ZERO(&held);
  std::string list;
  for (int cpu : chosen) {
    CPU_SET(cpu, &held);
    if (!list.empty()) list += ',';
    list += std::to_string(cpu);
  }
  if (sched_setaffinity(0, sizeof held, &held) != 0) return "";
  heldTo = chosen.size();
  return list;
}

std::string FdName() {
  const std::string cores = heldTo == 2 ? "both cores" : std::to_string(heldTo) + " processors";
  return "`fdfind -u -g prefs.js ROOT` (" + cores + ")";
}

}  // namespace sw::bench
