#pragma once

#include <memory>

#include "platform/FindApi.h"
#include "platform/common/SearchTable.h"

namespace sw {

namespace win32 {
class DirAnchors;
}

// Directory search over the wide API. A listing is taken whole when the search starts
// (through the handle of the folder, opened component by component without passing a reparse
// point; one above it gives no listing) and sorted as on every platform ("." and ".." first,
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

  SearchTable<Search> searches_;
  // The folders above the last one listed, held so that a walk down the tree opens each folder
  // from its parent.
  std::unique_ptr<win32::DirAnchors> anchors_;
};

}  // namespace sw
