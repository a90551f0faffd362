#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/FindApi.h"

namespace sw::test {

// A directory search over a table: each path or pattern, as the finder passes it, lists its
// entries in order; anything else matches nothing. Local time is UTC plus a fixed offset.
// With basicRecords, a listing delivers names and the directory and reparse-point bits only and
// EntryDetails the rest, as a platform that looks at entries on demand does.
class FakeFindApi : public IFindApi {
 public:
  FindHandle FirstEntry(const std::string& fileName, FindData& findData) override;
  bool NextEntry(FindHandle handle, FindData& findData) override;
  bool EntryDetails(FindHandle handle, FindData& findData) override;
  bool CloseSearch(FindHandle handle) override;
  bool ToLocalFileTime(const FileTime& utc, FileTime& local) override;
  bool ToSystemTime(const FileTime& time, SystemTime& systemTime) override;

  std::map<std::string, std::vector<FindData>> listings;
  // A search of one of these raises what the function throws.
  std::map<std::string, std::function<void()>> failures;
  std::int64_t localOffsetSeconds = 0;
  bool basicRecords = false;
  std::set<std::string> gone;         // entries whose details cannot be read any more
  std::vector<std::string> detailed;  // the name of every entry EntryDetails completed
  std::vector<std::string> searched;  // every FirstEntry argument, in order
  std::set<FindHandle> open;
  std::vector<FindHandle> closed;  // in order; a handle closed twice appears twice

 private:
  struct Position {
    const std::vector<FindData>* entries;
    size_t next;
  };
  void Deliver(const FindData& entry, FindData& findData) const;
  std::map<FindHandle, Position> positions_;
  FindHandle nextHandle_ = 1000;
};

// A directory entry with the given name, attributes and short name.
FindData Entry(const std::string& name, std::uint32_t attributes = attr::kNormal,
               const std::string& shortName = "");

// The FileTime of a moment given in UTC.
FileTime UtcFileTime(int year, int month, int day, int hour, int minute, int second,
                     int millisecond = 0);

}  // namespace sw::test
