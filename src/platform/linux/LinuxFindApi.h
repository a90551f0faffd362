#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/common/ScopedFinder.h"

namespace sw {

struct PathParts;
namespace linuxfs {
class DirAnchors;
struct OpenedDir;
struct ReadAheadSystem;
struct Search;
}  // namespace linuxfs

// Directory search on Linux. A listing is taken whole when the search starts (the directory is
// closed at once) and sorted as NTFS lists them; the listed directory is never entered through a
// link, and a link is reported as the link itself. A listing gives names and kinds (from the
// directory itself, no look at each entry); EntryDetails looks at the entry when asked.
// Within a listing scope, whole listings are kept for later lookups of one name, and the
// directories of a depth-first walk are opened from their parent and read ahead of the walk on
// `readAheadThreads` worker threads (none: each is read when the walk lists it).
class LinuxFindApi : public ScopedFinder<linuxfs::Search, linuxfs::ReadAheadSystem> {
 public:
  // A cold disk answers many reads at once far faster than one at a time; past 16, on two cores,
  // the switches between threads cost more than the reads they overlap. On many processors it is
  // the disk that sets the pace: two readers a processor keep it answering.
  static constexpr unsigned kReadAheadThreads = 16;
  static unsigned ReadAheadThreads();  // kReadAheadThreads, or two a processor where that is more
  explicit LinuxFindApi(unsigned readAheadThreads = ReadAheadThreads());
  ~LinuxFindApi() override;

  FindHandle FirstEntry(const std::string& fileName, FindData& findData) override;
  FindHandle FirstEntryAfter(const std::string& fileName, size_t unchanged,
                             FindData& findData) override;
  bool EntryDetails(FindHandle handle, FindData& findData) override;
  bool CloseSearch(FindHandle handle) override;
  bool ToLocalFileTime(const FileTime& utc, FileTime& local) override;
  bool ToSystemTime(const FileTime& time, SystemTime& systemTime) override;

 private:
  void ScopeEnded() override;
  // A search with no entries, from the ones closed earlier when there are any.
  std::unique_ptr<Search> NewSearch();
  // Keeps a closed search's buffers for the next one, unless they grew big.
  void Recycle(std::unique_ptr<Search> search);
  FindHandle Start(std::unique_ptr<Search> search, FindData& findData);
  // Looks up one name within a listing scope into `search`.
  void LookUpScoped(const sw::PathParts& parts, Search& search);
  // Lists a directory for a pattern into `search`; 0 or an errno.
  int ListPattern(const sw::PathParts& parts, Search& search);
  // The walk's own open of `dir` by `open`. Where the process has run out of descriptors, the
  // read-ahead and the anchors give theirs back and it is tried once more; still short, it raises
  // the run-time error for that, rather than take the directory for one that holds nothing.
  template <class Open>
  linuxfs::OpenedDir OpenWalked(std::string_view dir, Open&& open);

  std::vector<std::unique_ptr<Search>> spare_;  // closed, kept for their buffers
  std::unique_ptr<linuxfs::DirAnchors> anchors_;
  // The path of the last search started. Deep paths are long, and a walk's next one shares most
  // of it: one comparison with it tells how much each helper's own path still shares with the
  // next, so that theirs compare only the rest. Each counts the bytes its path is known to share
  // with lastPath_.
  std::string lastPath_;
  struct Known {
    size_t readAhead = 0;  // with the directory it took last
    size_t anchors = 0;    // with the deepest anchor's
    size_t kept = 0;       // with the directory kept last
    size_t found = 0;      // with the directory of the last lookup in the kept listings
  } known_;
};

}  // namespace sw
