#include "platform/win32/Win32FindApi.h"

#include <windows.h>

#include "platform/win32/Listing.h"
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

std::wstring WithoutSeparator(std::wstring path) {
  if (!path.empty() && path.back() == L'\\') path.pop_back();
  return path;
}

}  // namespace

struct Win32FindApi::Search {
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

Win32FindApi::Win32FindApi() : anchors_(std::make_unique<win32::DirAnchors>()) {}
Win32FindApi::~Win32FindApi() = default;

FindHandle Win32FindApi::FirstEntry(const std::string& fileName, FindData& findData) {
  win32::PathMatches matches = win32::MatchPath(fileName, true, anchors_.get());
  if (matches.error != 0 || matches.entries.empty()) return kInvalidFindHandle;
  auto search = std::make_unique<Search>();
  search->dir = std::move(matches.dir);
  search->entries = std::move(matches.entries);
  search->Deliver(findData);
  return searches_.Add(std::move(search));
}

bool Win32FindApi::NextEntry(FindHandle handle, FindData& findData) {
  return searches_.DeliverNext(handle, findData);
}

bool Win32FindApi::EntryDetails(FindHandle handle, FindData& findData) {
  const Search* search = searches_.Find(handle);
  if (search == nullptr || search->next == 0) return false;
  const win32::DirEntry& entry = search->entries[search->next - 1];
  WIN32_FIND_DATAW data;
  if (entry.name == "." || entry.name == "..") {
    // The directory searched and its parent, looked at by their own names (what is read of them
    // is all that is done with them).
    const std::wstring dir = WithoutSeparator(search->dir);
    const std::wstring path = entry.name == "." ? dir : WithoutSeparator(win32::DirectoryOf(dir));
    if (!win32::LookAt(path, data)) return false;
  } else if (!win32::LookAtBelow(search->dir, entry, anchors_.get(), data)) {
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

bool Win32FindApi::CloseSearch(FindHandle handle) { return searches_.Remove(handle) != nullptr; }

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
