#include "platform/linux/FileTimes.h"

#include <time.h>

#include <limits>

namespace sw::linuxfs {

bool ToLocalFileTime(std::uint64_t utc, std::uint64_t& local) {
  if (utc > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
  const auto ticks = static_cast<std::int64_t>(utc);
  const std::int64_t sinceEpoch = ticks - kUnixEpochAsFileTime;
  std::int64_t floorSeconds = sinceEpoch / kTicksPerSecond;
  if (sinceEpoch % kTicksPerSecond < 0) --floorSeconds;
  const auto seconds = static_cast<time_t>(floorSeconds);
  // localtime_r itself does not look at TZ again once the zone is loaded; tzset does.
  tzset();
  struct tm parts;
  if (localtime_r(&seconds, &parts) == nullptr) return false;
  const std::int64_t shifted = ticks + static_cast<std::int64_t>(parts.tm_gmtoff) * kTicksPerSecond;
  if (shifted < 0) return false;
  local = static_cast<std::uint64_t>(shifted);
  return true;
}

}  // namespace sw::linuxfs
