#include "Table.h"

#include <algorithm>
#include <cstdio>

namespace sw::bench {
namespace {

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Mb(long kb) { return static_cast<double>(kb) / 1024.0; }

// The median of each round's own ratio, ours / theirs; 0 when the sides are not paired round by
// round. The sides of a round run back to back, so a slow spell of the machine weighs on both and
// cancels out, where a ratio of the two medians would set a slow round of one side against a
// fast round of the other.
double PairedRatio(const Row& row) {
  const std::vector<Sample>& a = row.ours.samples;
  const std::vector<Sample>& b = row.theirs.samples;
  if (a.empty() || a.size() != b.size()) return 0;
  std::vector<double> ratios;
  for (size_t r = 0; r < a.size(); ++r) {
    if (b[r].seconds <= 0) return 0;
    ratios.push_back(a[r].seconds / b[r].seconds);
  }
  return Median(ratios);
}

struct Verdict {
  std::string measured;  // the value that the target judges
  std::string target;
  bool pass;
};

Verdict Judge(const Row& row) {
  char measured[64], target[64];
  switch (row.target) {
    case Target::kRatioAtMost: {
      const double ratio = PairedRatio(row);
      std::snprintf(measured, sizeof measured, "%.2f", ratio);
      std::snprintf(target, sizeof target, "ratio <= %.2f", row.limit);
      return {measured, target, ratio > 0 && ratio <= row.limit};
    }
    case Target::kSamePeakWithin: {
      const double a = Mb(row.ours.PeakKb()), b = Mb(row.theirs.PeakKb());
      const double spread =
          std::min(a, b) > 0 ? (std::max(a, b) - std::min(a, b)) / std::min(a, b) : 1;
      std::snprintf(measured, sizeof measured, "%.1f / %.1f MB (%+.1f%%)", a, b, 100 * (b - a) / a);
      std::snprintf(target, sizeof target, "same within %.0f%%", 100 * row.limit);
      return {measured, target, spread <= row.limit};
    }
    case Target::kPeakAtMost: {
      const double a = Mb(row.ours.PeakKb());
      std::snprintf(measured, sizeof measured, "%.1f MB", a);
      std::snprintf(target, sizeof target, "at most %.0f MB", row.limit);
      return {measured, target, a > 0 && a <= row.limit};
    }
    case Target::kEachReadOnce: {
      const ReadCount& c = row.reads;
      std::snprintf(measured, sizeof measured, "%zu reads of %zu directories", c.reads, c.distinct);
      std::snprintf(target, sizeof target, "each of %zu once", c.directories);
      return {measured, target,
              c.directories > 0 && c.reads == c.directories && c.distinct == c.directories};
    }
    case Target::kNone:
      std::snprintf(measured, sizeof measured, "%.2f", PairedRatio(row));
      return {measured, "none", true};
  }
  return {"", "", false};
}

}  // namespace

double Side::MedianSeconds() const {
  std::vector<double> v;
  for (const Sample& s : samples) v.push_back(s.seconds);
  return Median(v);
}

long Side::PeakKb() const {
  long peak = 0;
  for (const Sample& s : samples) peak = std::max(peak, s.peakKb);
  return peak;
}

std::string Side::FirstError() const {
  for (const Sample& s : samples) {
    if (!s.error.empty()) return s.error;
  }
  return "";
}

bool PrintTable(const std::vector<Row>& rows, long baselineKb, const std::string& processors) {
  std::printf(
      "\nPaired rounds (sides alternating, as many rounds as the row says): the times are each\n"
      "side's median, the measured ratio is the median of the rounds' own ratios. Peak =\n"
      "highest ru_maxrss of any round. An in-process run starts from the benchmark's own\n"
      "%.1f MB (inherited at the fork). Every side ran on %s.\n\n",
      Mb(baselineKb), processors.c_str());
  std::printf(
      "| work | rounds | Scrubwarden | compared with | theirs | peak MB ours / theirs | measured | "
      "target | result |\n|---|---|---|---|---|---|---|---|---|\n");
  bool all = true;
  for (const Row& row : rows) {
    if (!row.skipped.empty()) {
      std::printf("| %s | 0 | | %s | | | | | skipped: %s |\n", row.work.c_str(),
                  row.theirs.name.c_str(), row.skipped.c_str());
      continue;
    }
    const bool timed = row.target == Target::kRatioAtMost || row.target == Target::kNone;
    Verdict v = Judge(row);
    std::string error = row.ours.FirstError();
    const bool alone = row.target == Target::kPeakAtMost || row.target == Target::kEachReadOnce;
    if (error.empty() && !alone) error = row.theirs.FirstError();
    if (!error.empty()) v.pass = false;
    all = all && v.pass;
    char oursText[32] = "", theirsText[32] = "", peaks[48];
    if (timed) {
      std::snprintf(oursText, sizeof oursText, "%.3f s", row.ours.MedianSeconds());
      std::snprintf(theirsText, sizeof theirsText, "%.3f s", row.theirs.MedianSeconds());
    }
    if (row.target == Target::kEachReadOnce) {
      peaks[0] = '\0';  // the tracer's memory, not the search's
    } else if (alone) {
      std::snprintf(peaks, sizeof peaks, "%.1f", Mb(row.ours.PeakKb()));
    } else {
      std::snprintf(peaks, sizeof peaks, "%.1f / %.1f", Mb(row.ours.PeakKb()),
                    Mb(row.theirs.PeakKb()));
    }
    std::printf("| %s | %zu | %s | %s | %s | %s | %s | %s | %s |\n", row.work.c_str(),
                row.ours.samples.size(), oursText, row.theirs.name.c_str(), theirsText, peaks,
                v.measured.c_str(), v.target.c_str(),
                row.target == Target::kNone && error.empty() ? "-"
                : v.pass                                     ? "PASS"
                         : ("FAIL" + (error.empty() ? "" : ": " + error)).c_str());
  }
  std::printf("\n%s\n", all ? "All targets met." : "Some targets were missed.");
  return all;
}

}  // namespace sw::bench
