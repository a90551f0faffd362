#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/PathWalk.h"
#include "platform/win32/UniqueHandle.h"

namespace sw::win32 {

// One directory entry as the listing gave it.
struct DirEntry {
  std::string name;   // UTF-8
  std::wstring wide;  // as stored
  DWORD attributes = 0;
  FILETIME creation{};
  FILETIME lastAccess{};
  FILETIME lastWrite{};
  std::uint64_t size = 0;
  std::wstring shortName;  // as the listing gave it; empty when it has none
};

// A reparse point (junction, symbolic link, ...) stands for itself: it is a link, never the
// directory it may point to.
inline bool IsLink(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }
inline bool IsRealDirectory(DWORD attributes) {
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !IsLink(attributes);
}
// The attributes that the finder reports for an entry: a link is reported as a link only, so
// that a walk enters what has the directory bit.
inline std::uint32_t ReportedAttributes(DWORD attributes) {
  return IsLink(attributes) ? attributes & ~FILE_ATTRIBUTE_DIRECTORY : attributes;
}

// The entries that a path or pattern stands for. The last component is a pattern when it holds a
// wildcard (every matching entry of the directory, matched by the program's own rules, not by
// Windows', so "*.*" and case behave as on every platform) and a lookup otherwise (the entry of
// that name: the one spelt so, else the first equal to it without regard to case; at most one).
// The directory looked into is opened by OpenFolder (component by component, never through a
// reparse point) and held open (not to be renamed or deleted by others) while it is read and
// until `folder` goes; a directory that is a reparse point holds nothing, one below a reparse
// point gives 75.
struct PathMatches {
  std::wstring dir;               // the directory part, wide, ending with '\'
  std::vector<DirEntry> entries;  // in listing order when sorted
  long error = 0;                 // else the run-time error number (76: the directory is missing)
  UniqueHandle folder;            // the directory, when it was opened
  std::wstring folderWineName;    // under Wine, its name as checked when it was opened
};
// Raises 52, naming the path, for a path or stored name that does not convert; every other failure
// is in `error`.
// With `anchors`, the directory is opened from the deepest folder held there (see OpenFolder).
// `share` is what others may do with the directory while it is held.
inline constexpr ULONG kShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;
PathMatches MatchPath(const std::string& path, bool sorted = true, DirAnchors* anchors = nullptr,
                      ULONG share = kShareReadWrite);

// Lists the open folder `folder` (whose path, as the walk gave it, is `dirForMessages`) into `out`:
// the entries that match `pattern` (which holds a wildcard), sorted when `sorted` says so. 0, or
// the run-time error number of a failed read (`out` then empty); raises 52 for a stored name that
// does not convert, as MatchPath does.
long ListFolder(HANDLE folder, const std::string& dirForMessages, std::string_view pattern,
                bool sorted, std::vector<DirEntry>& out);

// Looks at one entry by its full wide path, never through a reparse point at its end: all its
// attributes, times, size and short name (empty when it has none of its own). False when it is
// gone.
bool LookAt(const std::wstring& path, WIN32_FIND_DATAW& data);

// Looks again at the entry of the directory `dir` that a listing gave, through a handle of its
// own opened below the directory's (OpenFolder, from `anchors`), never through a reparse point:
// its attributes, times and size now, and the short name the listing gave. An entry that may not
// be opened even for that keeps what the listing told. False when it or a folder above it is
// gone, or the walk meets a reparse point.
bool LookAtBelow(const std::wstring& dir, const DirEntry& entry, DirAnchors* anchors,
                 WIN32_FIND_DATAW& data);

}  // namespace sw::win32
