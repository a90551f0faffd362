#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Measure.h"

namespace sw::bench {

// The samples of one side of a comparison, one per round.
struct Side {
  std::string name;
  std::vector<Sample> samples;

  double MedianSeconds() const;
  long PeakKb() const;  // the highest over all rounds
  std::string FirstError() const;
};

enum class Target {
  kRatioAtMost,     // ours / theirs (the median of the rounds' ratios) at most the limit
  kSamePeakWithin,  // the two peaks differ by at most the limit (a fraction of the smaller)
  kPeakAtMost,      // our peak at most the limit in MB
  kEachReadOnce,    // every directory of the tree read exactly once (Row::reads)
  kNone,            // shown beside the others for comparison, not judged
};

// How often a search read directories: every time a directory was opened and read, and how many
// different directories that was, against the directories of the tree.
struct ReadCount {
  size_t reads = 0;
  size_t distinct = 0;
  size_t directories = 0;
};

struct Row {
  Row(std::string w, Side o, Side t, Target tg, double l, ReadCount r = {})
      : work(std::move(w)),
        ours(std::move(o)),
        theirs(std::move(t)),
        target(tg),
        limit(l),
        reads(r) {}

  std::string work;
  Side ours;
  Side theirs;  // unused for kPeakAtMost and kEachReadOnce
  Target target;
  double limit;
  ReadCount reads;      // for kEachReadOnce
  std::string skipped;  // why the row was not measured here; empty when it was
};

// Prints the rows as a table with a verdict each; true when every target is met.
bool PrintTable(const std::vector<Row>& rows, long baselineKb, const std::string& processors);

}  // namespace sw::bench
