#pragma once

#include <string>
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
  kRatioAtMost,     // ours / theirs (median times) at most the limit
  kFasterBy,        // theirs / ours at least the limit
  kSamePeakWithin,  // the two peaks differ by at most the limit (a fraction of the smaller)
  kPeakAtMost,      // our peak at most the limit in MB
  kNone,            // shown beside the others for comparison, not judged
};

struct Row {
  std::string work;
  Side ours;
  Side theirs;  // unused for kPeakAtMost
  Target target;
  double limit;
};

// Prints the rows as a table with a verdict each; true when every target is met.
bool PrintTable(const std::vector<Row>& rows, size_t rounds, long baselineKb);

}  // namespace sw::bench
