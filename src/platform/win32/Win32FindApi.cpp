#include "platform/win32/Win32FindApi.h"

#include <windows.h>

#include "platform/RunTimeError.h"
#include "platform/common/ErrorTexts.h"
#include "platform/common/KeptListings.h"
#include "platform/common/NameRules.h"
#include "platform/common/ScopedFinderImpl.h"
#include "platform/win32/Listing.h"
#include "platform/win32/ReadAhead.h"
#include "platform/win32/WideText.h"
#include "platform/win32/WinPath.h"

namespace sw {

namespace {

FileTime FromFiletime(const FILETIME& t) { return FileTime{t.dwLowDateTime, t.dwHighDateTime}; }
FILETIME ToFiletime(const FileTime& t) { return FILETIME{t.dwLowDateTime, t.dwHighDateTime}; }

// A link is reported as a link only: a walk enters what has the directory bit.
std::uint32_t Reported(DWORD attributes) {
  return win32::IsLink(attributes) ? attributes & ~FILE_ATTRIBUTE_DIRECTORY : attributes;
}

// A path the program gives, absolute in either form Windows has: C:\dir, \\server\share.
bool IsAbsolute(std::string_view dir) {
  return (dir.size() >= 3 && dir[1] == ':' && dir[2] == '\\') || dir.substr(0, 2) == "\\\\";
}

bool IsAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The names of a listing as the kept listings hold them, when every name is ASCII: only then does
// their comparison without regard to ASCII case agree with the system's for an ASCII name.
bool KeptForm(const std::vector<win32::DirEntry>& entries, Listing& out) {
  out.Clear();
  for (const win32::DirEntry& entry : entries) {
    if (!IsAscii(entry.name)) return false;
    out.Add(entry.name, 0);
  }
  return true;
}

// A failure of the program's own for want of handles or memory, not one of the folder.
bool Shortage(long error) { return error == err::kTooManyFiles || error == err::kOutOfMemory; }

// A path longer than Windows takes, in the \\?\ form the walk opens it by.
bool TooLongForWindows(const std::string& path) {
  const std::optional<std::wstring> wide = win32::TryWide(path);
  return wide && wide->size() + 4 > win32::kMaxWidePath;
}

std::wstring WithoutSeparator(std::wstring path) {
  if (!path.empty() && path.back() == L'\\') path.pop_back();
  return path;
}

}  // namespace

namespace win32 {

struct Search {
  std::wstring dir;  // the directory searched, ending with '\'
  std::vector<win32::DirEntry> entries;
  size_t next = 0;

  bool Left() const { return next < entries.size(); }

  void Deliver(FindData& data) {
    const win32::DirEntry& e = entries[next++];
    data.dwFileAttributes = Reported(e.attributes);
    data.ftCreationTime = FromFiletime(e.creation);
    data.ftLastAccessTime = FromFiletime(e.lastAccess);
    data.ftLastWriteTime = FromFiletime(e.lastWrite);
    data.nFileSizeHigh = static_cast<std::uint32_t>(e.size >> 32);
    data.nFileSizeLow = static_cast<std::uint32_t>(e.size);
    data.dwReserved0 = data.dwReserved1 = 0;
    data.cFileName = e.name;
    data.cAlternateFileName.clear();  // the basic listing has no short names; EntryDetails adds it
  }
};

}  // namespace win32

// What the two finders share of a search and a scope, instantiated here alone.
template class ScopedFinder<win32::Search, win32::ReadAheadSystem>;

Win32FindApi::Win32FindApi(unsigned readAheadThreads)
    : ScopedFinder(readAheadThreads), anchors_(std::make_unique<win32::DirAnchors>()) {}
Win32FindApi::~Win32FindApi() = default;

void Win32FindApi::ListWalked(const std::string& fileName, std::string_view dir, Search& search) {
  win32::FolderListing listing;
  std::shared_ptr<win32::ListedFolder> ahead;
  win32::PathMatches matches;
  const bool readAhead = ReadingAhead() != nullptr && ReadingAhead()->Take(dir, listing, ahead);
  if (!readAhead) {
    // The folder stays open while its subfolders are read ahead: others may still rename or
    // delete it meanwhile, as any folder of the tree.
    matches = win32::MatchPath(fileName, true, anchors_.get(), win32::kShareAll);
    if (Shortage(matches.error)) {
      // The readers end, and with them every handle the read-ahead held; the walk goes on alone.
      EndReadAhead();
      anchors_->Clear();
      matches = win32::MatchPath(fileName, true, anchors_.get(), win32::kShareAll);
      if (Shortage(matches.error)) throw FileError(matches.error, fileName);
    }
    // Deeper than Windows reaches: said, never taken for a folder that holds nothing.
    if (matches.error == err::kPathFileAccessError && TooLongForWindows(fileName)) {
      throw FileError(matches.error, fileName);
    }
    // A folder that is a link lists nothing, and nothing of it is kept.
    if (matches.error != 0 || !matches.folder.Valid()) return;
    listing.dir = std::move(matches.dir);
    listing.entries = std::move(matches.entries);
  }
  // Its subfolders are opened from it, by the walk as by the readers.
  if (win32::HasSubfolder(listing.entries)) {
    const std::wstring path = WithoutSeparator(listing.dir);
    if (!readAhead) {
      anchors_->HoldListed(path, matches.folder.Get(), matches.folderWineName);
    } else if (ahead != nullptr) {
      anchors_->HoldListed(path, ahead->handle.Get(), ahead->wineName);
    }
  }
  Listing names;
  if (KeptForm(listing.entries, names)) Kept().Keep(dir, names);
  if (!readAhead && ReadingAhead() != nullptr && win32::HasSubfolder(listing.entries)) {
    ReadingAhead()->Offer(dir, listing, [&] {
      return std::make_unique<win32::ListedFolder>(win32::ListedFolder{
          std::move(matches.folder), listing.dir, std::move(matches.folderWineName)});
    });
  }
  search.dir = std::move(listing.dir);
  search.entries = std::move(listing.entries);
}

FindHandle Win32FindApi::FirstEntry(const std::string& fileName, FindData& findData) {
  const PathParts parts = SplitLast(fileName);
  const bool scoped = Scoped() && fileName.find('\0') == std::string::npos;
  const bool walked = scoped && MatchesEverything(parts.last) && IsAbsolute(parts.dir);
  // A name that a listing of the walk did not hold is not there.
  std::string stored;
  if (scoped && !walked && !parts.last.empty() && !HasWildcards(parts.last) &&
      IsAscii(parts.last) &&
      Kept().Find(parts.dir, parts.last, stored) == KeptListings::Lookup::Absent) {
    return kInvalidFindHandle;
  }
  auto search = std::make_unique<Search>();
  if (walked) {
    ListWalked(fileName, parts.dir, *search);
  } else {
    // Outside a scope nothing is opened from a held folder, which may have been renamed since.
    win32::PathMatches matches = win32::MatchPath(fileName, true, ScopeAnchors());
    if (matches.error != 0) return kInvalidFindHandle;
    // A search follows a folder found by name into the next one: opened from this one.
    if (scoped && matches.folder.Valid() && win32::HasSubfolder(matches.entries)) {
      anchors_->HoldListed(WithoutSeparator(matches.dir), matches.folder.Get(),
                           matches.folderWineName);
    }
    search->dir = std::move(matches.dir);
    search->entries = std::move(matches.entries);
  }
  if (search->entries.empty()) return kInvalidFindHandle;
  search->Deliver(findData);
  return Searches().Add(std::move(search));
}

bool Win32FindApi::EntryDetails(FindHandle handle, FindData& findData) {
  const Search* search = Searches().Find(handle);
  if (search == nullptr || search->next == 0) return false;
  const win32::DirEntry& entry = search->entries[search->next - 1];
  WIN32_FIND_DATAW data;
  if (entry.name == "." || entry.name == "..") {
    // The directory searched and its parent, looked at by their own names (what is read of them
    // is all that is done with them).
    const std::wstring dir = WithoutSeparator(search->dir);
    const std::wstring path = entry.name == "." ? dir : WithoutSeparator(win32::DirectoryOf(dir));
    if (!win32::LookAt(path, data)) return false;
  } else if (!win32::LookAtBelow(search->dir, entry, ScopeAnchors(), data)) {
    return false;
  }
  findData.dwFileAttributes = Reported(data.dwFileAttributes);
  findData.ftCreationTime = FromFiletime(data.ftCreationTime);
  findData.ftLastAccessTime = FromFiletime(data.ftLastAccessTime);
  findData.ftLastWriteTime = FromFiletime(data.ftLastWriteTime);
  findData.nFileSizeHigh = data.nFileSizeHigh;
  findData.nFileSizeLow = data.nFileSizeLow;
  // A short name equal to the long one is no name of its own.
  const std::optional<std::string> shortName = win32::TryUtf8(data.cAlternateFileName);
  findData.cAlternateFileName = shortName && *shortName != entry.name ? *shortName : std::string();
  return true;
}

win32::DirAnchors* Win32FindApi::ScopeAnchors() { return Scoped() ? anchors_.get() : nullptr; }

// The folders of the last walk are let go: none stays open while the program waits.
void Win32FindApi::ScopeEnded() { anchors_->Clear(); }

bool Win32FindApi::CloseSearch(FindHandle handle) { return Searches().Remove(handle) != nullptr; }

bool Win32FindApi::ToLocalFileTime(const FileTime& utc, FileTime& local) {
  const FILETIME in = ToFiletime(utc);
  FILETIME out;
  if (!FileTimeToLocalFileTime(&in, &out)) return false;
  local = FromFiletime(out);
  return true;
}

bool Win32FindApi::ToSystemTime(const FileTime& time, SystemTime& systemTime) {
  const FILETIME in = ToFiletime(time);
  SYSTEMTIME out;
  if (!FileTimeToSystemTime(&in, &out)) return false;
  systemTime = SystemTime{out.wYear, out.wMonth,  out.wDayOfWeek, out.wDay,
                          out.wHour, out.wMinute, out.wSecond,    out.wMilliseconds};
  return true;
}

}  // namespace sw
