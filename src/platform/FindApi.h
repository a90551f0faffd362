#pragma once

#include <cstdint>
#include <string>

namespace sw {

// File attribute bits.
namespace attr {
inline constexpr std::uint32_t kReadOnly = 1;
inline constexpr std::uint32_t kHidden = 2;
inline constexpr std::uint32_t kSystem = 4;
inline constexpr std::uint32_t kDirectory = 16;
inline constexpr std::uint32_t kArchive = 32;
inline constexpr std::uint32_t kNormal = 128;
inline constexpr std::uint32_t kReparsePoint = 1024;
inline constexpr std::uint32_t kCompressed = 2048;
}  // namespace attr

// 100-nanosecond intervals since 1 January 1601 (UTC, unless converted to local time).
struct FileTime {
  std::uint32_t dwLowDateTime = 0;
  std::uint32_t dwHighDateTime = 0;
};

struct SystemTime {
  std::uint16_t wYear = 0;
  std::uint16_t wMonth = 0;
  std::uint16_t wDayOfWeek = 0;
  std::uint16_t wDay = 0;
  std::uint16_t wHour = 0;
  std::uint16_t wMinute = 0;
  std::uint16_t wSecond = 0;
  std::uint16_t wMilliseconds = 0;
};

// The directory entry that a search delivered last. A listing gives the name and the kind of each
// entry at once; what it takes a further look at the entry to know (the other attribute bits, the
// times and the size) may come later, from EntryDetails.
struct FindData {
  std::uint32_t dwFileAttributes = 0;
  FileTime ftCreationTime;
  FileTime ftLastAccessTime;
  FileTime ftLastWriteTime;
  std::uint32_t nFileSizeHigh = 0;
  std::uint32_t nFileSizeLow = 0;
  std::uint32_t dwReserved0 = 0;
  std::uint32_t dwReserved1 = 0;
  std::string cFileName;
  std::string cAlternateFileName;  // empty when the entry has no short name of its own
};

using FindHandle = std::intptr_t;
inline constexpr FindHandle kInvalidFindHandle = -1;

// The platform's directory search and time conversions. Handles are never 0.
//
// FirstEntry is the one call that may raise a RunTimeError; every other failure of every call is
// its return value. Of the platforms, Windows raises 52 ("Bad file name or number") where a name
// has no form on the system: for a path that is not UTF-8, naming the path, and for a name stored
// in the directory that has no UTF-8 form, naming the directory as given and the name (U+FFFD for
// what does not convert). Linux takes every byte and raises nothing.
class IFindApi {
 public:
  virtual ~IFindApi() = default;

  // Starts a listing of the entries that match the path or pattern and fills the record with the
  // first; kInvalidFindHandle when nothing matches, the path is not valid (a NUL, no name after
  // the last separator, too long), or its directory is missing, is a link or cannot be read. The
  // record holds the names and, of the attributes, the directory and reparse-point bits; the
  // other fields may be left at zero until EntryDetails fills them.
  virtual FindHandle FirstEntry(const std::string& fileName, FindData& findData) = 0;
  // The same, the caller vouching that the first `unchanged` bytes of fileName are those of the
  // path of the call to either before (a walk knows where its path changed): of a deep path,
  // only the rest need be looked at.
  virtual FindHandle FirstEntryAfter(const std::string& fileName, size_t unchanged,
                                     FindData& findData) {
    (void)unchanged;
    return FirstEntry(fileName, findData);
  }
  // Fills the record with the next entry, as FirstEntry does; false when none is left or the
  // handle is not open.
  virtual bool NextEntry(FindHandle handle, FindData& findData) = 0;
  // Completes the record of the entry that the search delivered last: all its attributes, times
  // and sizes. False, with the record left as it was, when the entry cannot be looked at any more
  // (gone since the listing) or the handle is not open.
  virtual bool EntryDetails(FindHandle handle, FindData& findData) = 0;
  // False when the handle is not open (closed already, or never given out).
  virtual bool CloseSearch(FindHandle handle) = 0;
  // False when the time has no form in the other representation.
  virtual bool ToLocalFileTime(const FileTime& utc, FileTime& local) = 0;
  virtual bool ToSystemTime(const FileTime& time, SystemTime& systemTime) = 0;

  // A listing scope lets one walk of a tree read each directory once. While a scope is open, a
  // search for one exact name in a directory that was listed whole ("*.*" or "*") earlier in the
  // same scope finds nothing, without reading the directory again, when that listing held no such
  // name: a file made there since then is not found, as if the search had run when the directory
  // was listed. A name that the listing held is looked up anew. A directory below one listed in
  // the scope may be opened from it rather than from the root, and may be listed ahead of the
  // walk, at any time after its parent was: a whole listing then shows the directory as it was at
  // that time. Scopes nest; what a scope kept is dropped when the outermost one ends. An
  // implementation that keeps nothing needs neither call.
  virtual void BeginListingScope() {}
  virtual void EndListingScope() {}
};

// Holds a listing scope open for its lifetime.
class ListingScope {
 public:
  explicit ListingScope(IFindApi& api) : api_(api) { api_.BeginListingScope(); }
  ~ListingScope() { api_.EndListingScope(); }
  ListingScope(const ListingScope&) = delete;
  ListingScope& operator=(const ListingScope&) = delete;

 private:
  IFindApi& api_;
};

}  // namespace sw
