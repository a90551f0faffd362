#include "logic/netscape/FakeFindApi.h"

#include <chrono>

namespace sw::test {
namespace {

using namespace std::chrono;

constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr sys_days kFileTimeEpoch = sys_days(year(1601) / January / 1);

std::int64_t Ticks(const FileTime& t) {
  return static_cast<std::int64_t>((std::uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime);
}

FileTime FromTicks(std::int64_t ticks) {
  const auto u = static_cast<std::uint64_t>(ticks);
  return FileTime{static_cast<std::uint32_t>(u), static_cast<std::uint32_t>(u >> 32)};
}

}  // namespace

FindHandle FakeFindApi::FirstEntry(const std::string& fileName, FindData& findData) {
  searched.push_back(fileName);
  if (const auto failure = failures.find(fileName); failure != failures.end()) failure->second();
  const auto it = listings.find(fileName);
  if (it == listings.end() || it->second.empty()) return kInvalidFindHandle;
  const FindHandle handle = nextHandle_++;
  positions_[handle] = Position{&it->second, 1};
  open.insert(handle);
  Deliver(it->second.front(), findData);
  return handle;
}

bool FakeFindApi::NextEntry(FindHandle handle, FindData& findData) {
  const auto it = positions_.find(handle);
  if (it == positions_.end() || !open.count(handle)) return false;
  Position& p = it->second;
  if (p.next >= p.entries->size()) return false;
  Deliver((*p.entries)[p.next++], findData);
  return true;
}

bool FakeFindApi::EntryDetails(FindHandle handle, FindData& findData) {
  const auto it = positions_.find(handle);
  if (it == positions_.end() || !open.count(handle)) return false;
  const FindData& entry = (*it->second.entries)[it->second.next - 1];
  detailed.push_back(entry.cFileName);
  if (gone.count(entry.cFileName)) return false;
  findData = entry;
  return true;
}

void FakeFindApi::Deliver(const FindData& entry, FindData& findData) const {
  if (!basicRecords) {
    findData = entry;
    return;
  }
  findData = FindData{};
  findData.dwFileAttributes = entry.dwFileAttributes & (attr::kDirectory | attr::kReparsePoint);
  findData.cFileName = entry.cFileName;
  findData.cAlternateFileName = entry.cAlternateFileName;
}

bool FakeFindApi::CloseSearch(FindHandle handle) {
  closed.push_back(handle);
  return open.erase(handle) == 1;
}

bool FakeFindApi::ToLocalFileTime(const FileTime& utc, FileTime& local) {
  local = FromTicks(Ticks(utc) + localOffsetSeconds * kTicksPerSecond);
  return true;
}

bool FakeFindApi::ToSystemTime(const FileTime& time, SystemTime& st) {
  const std::int64_t ticks = Ticks(time);
  const std::int64_t secs = ticks / kTicksPerSecond;
  const sys_days day = kFileTimeEpoch + days(secs / 86400);
  const year_month_day ymd(day);
  const std::int64_t secOfDay = secs % 86400;
  st.wYear = static_cast<std::uint16_t>(static_cast<int>(ymd.year()));
  st.wMonth = static_cast<std::uint16_t>(static_cast<unsigned>(ymd.month()));
  st.wDayOfWeek = static_cast<std::uint16_t>(weekday(day).c_encoding());
  st.wDay = static_cast<std::uint16_t>(static_cast<unsigned>(ymd.day()));
  st.wHour = static_cast<std::uint16_t>(secOfDay / 3600);
  st.wMinute = static_cast<std::uint16_t>(secOfDay / 60 % 60);
  st.wSecond = static_cast<std::uint16_t>(secOfDay % 60);
  st.wMilliseconds = static_cast<std::uint16_t>(ticks % kTicksPerSecond / 10'000);
  return true;
}

FindData Entry(const std::string& name, std::uint32_t attributes, const std::string& shortName) {
  FindData data;
  data.dwFileAttributes = attributes;
  data.cFileName = name;
  data.cAlternateFileName = shortName;
  return data;
}

FileTime UtcFileTime(int y, int m, int d, int hour, int minute, int second, int millisecond) {
  const sys_days day =
      sys_days(year(y) / month(static_cast<unsigned>(m)) / static_cast<unsigned>(d));
  const std::int64_t secs =
      (day - kFileTimeEpoch).count() * std::int64_t{86400} + hour * 3600 + minute * 60 + second;
  return FromTicks(secs * kTicksPerSecond + std::int64_t{millisecond} * 10'000);
}

}  // namespace sw::test
