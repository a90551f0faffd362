#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/FindApi.h"

namespace sw {

// Directory search over the wide API. A listing is taken whole when the search starts
// (FindFirstFileExW with the large fetch) and sorted as on every platform ("." and ".." first,
// then by name without regard to ASCII case); names are matched by the program's own rules. A
// reparse point (junction, symbolic link) is reported as a link, never as a directory, so a walk
// never enters one, and a directory searched that is one holds nothing. A path or a stored name
// that does not convert between UTF-8 and UTF-16 raises run-time error 52 naming it.
class Win32FindApi : public IFindApi {
 public:
  Win32FindApi();
  ~Win32FindApi() override;

  FindHandle FirstEntry(const std::string& fileName, FindData& findData) override;
  bool NextEntry(FindHandle handle, FindData& findData) override;
  bool EntryDetails(FindHandle handle, FindData& findData) override;
  bool CloseSearch(FindHandle handle) override;
  bool ToLocalFileTime(const FileTime& utc, FileTime& local) override;
  bool ToSystemTime(const FileTime& time, SystemTime& systemTime) override;

 private:
  struct Search;
  Search* Open(FindHandle handle);

  std::vector<std::pair<FindHandle, std::unique_ptr<Search>>> searches_;
  FindHandle next_ = 1;
};

}  // namespace sw
