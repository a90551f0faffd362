#include "platform/common/FileTimeMath.h"

#include <limits>

namespace sw {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// Days from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kEpochDays = 134774;

}  // namespace

std::uint64_t ToFileTime(std::int64_t seconds, std::uint32_t nanoseconds) {
  constexpr std::int64_t kFirstSecond = -kUnixEpochAsFileTime / kTicksPerSecond;
  constexpr std::int64_t kLastSecond =
      (std::numeric_limits<std::int64_t>::max() - kUnixEpochAsFileTime) / kTicksPerSecond - 1;
  if (seconds < kFirstSecond || seconds > kLastSecond) return 0;
  return static_cast<std::uint64_t>(seconds * kTicksPerSecond + kUnixEpochAsFileTime +
                                    nanoseconds / 100);
}

bool ToSystemTime(std::uint64_t time, SystemTime& parts) {
  if (time > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
  const auto ticks = static_cast<std::int64_t>(time);
  const std::int64_t seconds = ticks / kTicksPerSecond;
  const std::int64_t days = seconds / kSecondsPerDay;
  const std::int64_t secondOfDay = seconds % kSecondsPerDay;

  // Civil date from a day count (days since 1970-01-01), on 400-year eras from 0000-03-01.
  const std::int64_t z = days - kEpochDays + 719468;
  const std::int64_t era = z / 146097;  // z is never negative here
  const std::int64_t dayOfEra = z - era * 146097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;  // March is 0
  const std::int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  const std::int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

  parts.wYear = static_cast<std::uint16_t>(year);
  parts.wMonth = static_cast<std::uint16_t>(month);
  parts.wDayOfWeek = static_cast<std::uint16_t>((days + 1) % 7);  // 1601-01-01 was a Monday
  parts.wDay = static_cast<std::uint16_t>(day);
  parts.wHour = static_cast<std::uint16_t>(secondOfDay / 3600);
  parts.wMinute = static_cast<std::uint16_t>(secondOfDay / 60 % 60);
  parts.wSecond = static_cast<std::uint16_t>(secondOfDay % 60);
  parts.wMilliseconds = static_cast<std::uint16_t>(ticks / 10000 % 1000);
  return true;
}

}  // namespace sw
