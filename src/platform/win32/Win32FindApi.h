#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/common/ScopedFinder.h"

namespace sw {

namespace win32 {
class DirAnchors;
struct ReadAheadSystem;
struct Search;
}  // namespace win32

// Directory search over the wide API. A listing is taken whole when the search starts
// (through the handle of the folder, opened component by component without passing a reparse
// point; one above it gives no listing) and sorted as on every platform ("." and ".." first,
// then by name without regard to ASCII case); names are matched by the program's own rules. A
// reparse point (junction, symbolic link) is reported as a link, never as a directory, so a walk
// never enters one, and a directory searched that is one holds nothing. A path or a stored name
// that does not convert between UTF-8 and UTF-16 raises run-time error 52 naming it.
// Within a listing scope, whole listings are kept for later lookups of one name, and the folders
// of a depth-first walk are read ahead of the walk on `readAheadThreads` worker threads (none:
// each is read when the walk lists it).
class Win32FindApi : public ScopedFinder<win32::Search, win32::ReadAheadSystem> {
 public:
  static constexpr unsigned kReadAheadThreads = 8;
  explicit Win32FindApi(unsigned readAheadThreads = kReadAheadThreads);
  ~Win32FindApi() override;

  FindHandle FirstEntry(const std::string& fileName, FindData& findData) override;
  bool EntryDetails(FindHandle handle, FindData& findData) override;
  bool CloseSearch(FindHandle handle) override;
  bool ToLocalFileTime(const FileTime& utc, FileTime& local) override;
  bool ToSystemTime(const FileTime& time, SystemTime& systemTime) override;

 private:
  // A whole listing of a walk within a scope into `search`: read ahead, or read now and offered to
  // the readers; kept for the lookups. Raises as MatchPath does.
  void ListWalked(const std::string& fileName, std::string_view dir, Search& search);
  // The held folders to open from: within a scope only.
  win32::DirAnchors* ScopeAnchors();
  void ScopeEnded() override;

  // The folders above the last one listed, held so that a walk down the tree opens each folder
  // from its parent.
  std::unique_ptr<win32::DirAnchors> anchors_;
};

}  // namespace sw
