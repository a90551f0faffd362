#pragma once

#include <cstdint>

#include "platform/FindApi.h"

namespace sw {

inline constexpr std::int64_t kTicksPerSecond = 10000000;

// 100-nanosecond intervals between 1601-01-01 and 1970-01-01 (UTC).
inline constexpr std::int64_t kUnixEpochAsFileTime = 116444736000000000;

// A POSIX instant as a file time; instants before 1601 give 0 (not set).
std::uint64_t ToFileTime(std::int64_t seconds, std::uint32_t nanoseconds);

inline std::uint64_t TicksOf(const FileTime& t) {
  return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}
inline FileTime FileTimeOf(std::uint64_t value) {
  return FileTime{static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
}

// The proleptic Gregorian calendar parts of a file time, day of week 0 = Sunday; false for a value
// beyond the signed 64-bit range.
bool ToSystemTime(std::uint64_t time, SystemTime& parts);

}  // namespace sw
