#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Table.h"

namespace sw::bench {

struct Options {
  size_t rounds = 7;
  size_t dirs = 100000;
  size_t scaleDirs = 400000;  // the tree that memory and directory reads are judged on
  size_t profiles = 20;
  size_t filesPerLeaf = 3;
  size_t prefsMb = 200;
  size_t smallPrefsMb = 20;
  size_t hugePrefsMb = 1024;      // rewritten once, for its peak memory
  size_t historyLines = 1000000;  // in the large file; the small one has its share
  // About 300 MB of a browser cache's mix a fixture, three fixtures a round: the deletions are the
  // file system's work more than the program's, and fewer, larger rounds only cost time.
  size_t cacheFiles = 30000;
  size_t cacheRounds = 5;
  size_t cacheFileBytes = 0;   // 0: a browser cache's mix of sizes
  std::string tmp;             // where the fixtures go
  std::set<std::string> only;  // "search", "rewrite", "cache", "window", "wine"; empty: all
  // Processors every side runs on: the targets are set for a machine of two. 0: all of them.
  size_t processors = 2;
};

// The rows of each comparison; `work` is an empty directory of their own.
std::vector<Row> SearchRows(const Options& options, const std::string& work);
// Peak memory and directory reads of the search over a tree of options.scaleDirs directories.
std::vector<Row> ScaleRows(const Options& options, const std::string& work);
// The search against fdfind on the file systems of old disks mounted through FUSE (ntfs-3g,
// exfat-fuse, fusefat), each on an image of its own, and on the benchmark's own file system.
std::vector<Row> DiskRows(const Options& options, const std::string& work);

// A walker of our own that does only what any walk of the tree must (each directory opened from
// its parent's descriptor, read with getdents64, its subdirectories handed on) on `threads`
// threads: the floor that a search is measured against. Returns the directories it read.
size_t FloorWalk(const std::string& root, unsigned threads);

// The search for "prefs.js" below `root`, in this process: "" when it found `profiles` files.
std::string SearchOnce(const std::string& root, size_t profiles);
// `scrubwarden_bench --search-once ROOT PROFILES`: SearchOnce in a process of its own, so that
// what it asks of the system can be traced. Exits 0 when it found them.
int SearchOnceMain(int argc, char** argv);
std::vector<Row> RewriteRows(const Options& options, const std::string& work);
std::vector<Row> CacheRows(const Options& options, const std::string& work);
// "Kill Netscape History" in the real program's window, in its own X server.
std::vector<Row> WindowRows(const Options& options, const std::string& work);
// The Windows program's search under Wine (scrubwarden_winesearch.exe in a prefix of its own).
std::vector<Row> WineRows(const Options& options, const std::string& work);

using Run = std::function<Sample()>;

// Holds sides to one processor a round, the same one for every held side of that round and the
// next one the round after. On a virtual machine one processor can run slower than the other for
// a while; held sides of a round then compare like with like, and the rounds take each in turn.
// Processes a held side starts inherit the hold. One-threaded sides only: a side that is meant to
// use every core is left free.
class ProcessorTurns {
 public:
  // To the next processor; PairedRounds calls it before each round.
  void NextRound() { ++round_; }
  Run Hold(Run run) const;
  size_t Count() const;  // the processors this process may run on now

 private:
  size_t round_ = 0;
};

// Runs every side once a round, `rounds` times; the order of the sides turns by one each round, so
// that none always runs first. `prepare` runs before each round and `finish` after it, untimed.
// With `turns`, the sides it holds move to the next processor each round.
void PairedRounds(size_t rounds, std::vector<std::pair<Side*, Run>> sides,
                  const std::function<void()>& prepare, const std::function<void()>& finish,
                  ProcessorTurns* turns = nullptr);

// Holds this process, and every process it starts from then on, to `count` of the processors it
// may run on, those that pass data between them fastest (all of them for 0, or when it may run on
// no more). Returns the processors it then runs on, as "0,2"; empty when the system refused.
std::string HoldToProcessors(size_t count);
// Before a round: the pair held, when it no longer passes data fast, gives way to the nearest one.
void KeepProcessorsNear();
// Which processors ran, and how they were chosen, for the table.
std::string ProcessorsText();

// Runs `run`, and what it starts, on every processor the benchmark may use, whatever the other
// sides are held to.
Run OnEveryProcessor(Run run);

// fdfind's side, named for the processors its threads share: those every side is held to, or
// with `everyProcessor` all of them.
std::string FdName(bool everyProcessor = false);

// Progress on standard error.
void Progress(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace sw::bench
