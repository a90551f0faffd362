#include "platform/win32/DirList.h"

#include <algorithm>

#include "platform/common/ErrorTexts.h"
#include "platform/common/NameRules.h"
#include "platform/win32/WideText.h"
#include "platform/win32/WinErrors.h"
#include "platform/win32/WinPath.h"

namespace sw::win32 {

namespace {

// Wildcards of Windows' own matching besides * and ?; a name holding one is never stored, and a
// lookup must not pass one on.
bool HasDosWildcards(std::wstring_view name) {
  return name.find_first_of(L"*?<>\"") != std::wstring_view::npos;
}

// Opens the directory itself, never what a reparse point there leads to. Others may read and
// write in it but not rename or delete it while the handle is open.
UniqueHandle OpenDirectory(const std::wstring& dir) {
  std::wstring path = dir;
  // "\\?\C:\" is the volume's root directory; any other directory is opened without its '\'.
  if (path.size() > 7 && path.back() == L'\\') path.pop_back();
  return UniqueHandle(CreateFileW(
      path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

// Wine lists a symbolic link of the host system as what it points to, while its
// GetFileAttributesW marks it as a reparse point; there, every folder listed is asked again.
bool UnderWine() {
  static const bool wine =
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  return wine;
}

bool IsDots(std::wstring_view name) { return name == L"." || name == L".."; }

DirEntry EntryFrom(const WIN32_FIND_DATAW& data, const std::string& dirForMessages) {
  DirEntry entry;
  entry.wide = data.cFileName;
  std::optional<std::string> name = TryUtf8(entry.wide);
  if (!name)
    throw FileError(err::kBadFileNameOrNumber, dirForMessages + Utf8ForMessage(entry.wide));
  entry.name = std::move(*name);
  entry.attributes = data.dwFileAttributes;
  entry.creation = data.ftCreationTime;
  entry.lastAccess = data.ftLastAccessTime;
  entry.lastWrite = data.ftLastWriteTime;
  entry.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return entry;
}

long ListInto(const std::wstring& dir, const std::string& dirForMessages, std::string_view pattern,
              std::vector<DirEntry>& out) {
  const std::wstring search = dir + L"*";
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileExW(search.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                 nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // A root directory without "." and "..", and nothing else in it, lists nothing.
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES
               ? 0
               : NumberForError(error, true);
  }
  long result = 0;
  try {
    do {
      DirEntry entry = EntryFrom(data, dirForMessages);
      if (!MatchesPattern(pattern, entry.name)) continue;
      if (IsRealDirectory(entry.attributes) && !IsDots(entry.wide) && UnderWine()) {
        const DWORD now = GetFileAttributesW((dir + entry.wide).c_str());
        if (now != INVALID_FILE_ATTRIBUTES) entry.attributes |= now & FILE_ATTRIBUTE_REPARSE_POINT;
      }
      out.push_back(std::move(entry));
    } while (FindNextFileW(find, &data));
    const DWORD error = GetLastError();
    if (error != ERROR_NO_MORE_FILES) result = NumberForError(error);
  } catch (...) {
    FindClose(find);
    throw;
  }
  FindClose(find);
  return result;
}

}  // namespace

PathMatches MatchPath(const std::string& path, bool sorted) {
  PathMatches matches;
  const PathParts parts = SplitLast(path);
  if (parts.last.empty()) {
    matches.error = err::kFileNotFound;
    return matches;
  }
  const std::string dirText = parts.dir.empty() ? std::string(".\\") : std::string(parts.dir);
  WidePath dir = ToWidePath(dirText);
  const std::optional<std::wstring> last = TryWide(parts.last);
  if (dir.error == err::kBadFileNameOrNumber || !last) {
    throw FileError(err::kBadFileNameOrNumber, path);
  }
  if (dir.error != 0) {
    matches.error = dir.error;
    return matches;
  }
  if (dir.path.back() != L'\\') dir.path.push_back(L'\\');
  matches.dir = std::move(dir.path);
  if (matches.dir.size() + last->size() > kMaxWidePath) {
    matches.error = err::kPathFileAccessError;
    return matches;
  }

  const UniqueHandle held = OpenDirectory(matches.dir);
  if (!held.Valid()) {
    matches.error = NumberForError(GetLastError(), true);
    return matches;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(held.Get(), &info)) {
    matches.error = NumberForError(GetLastError(), true);
    return matches;
  }
  // A link is never looked into. Asked by path as well: the handle of Wine does not tell.
  const DWORD byPath = GetFileAttributesW(
      matches.dir.substr(0, std::max<size_t>(matches.dir.size() - 1, 7)).c_str());
  if (IsLink(info.dwFileAttributes) || (byPath != INVALID_FILE_ATTRIBUTES && IsLink(byPath))) {
    return matches;
  }
  if (!IsRealDirectory(info.dwFileAttributes)) {
    matches.error = err::kPathNotFound;
    return matches;
  }

  if (HasWildcards(parts.last)) {
    matches.error = ListInto(matches.dir, std::string(parts.dir), parts.last, matches.entries);
    if (matches.error != 0) matches.entries.clear();
    if (sorted) {
      std::sort(matches.entries.begin(), matches.entries.end(),
                [](const DirEntry& a, const DirEntry& b) { return NameLess(a.name, b.name); });
    }
    return matches;
  }
  if (HasDosWildcards(*last)) return matches;
  const std::wstring full = matches.dir + *last;
  WIN32_FIND_DATAW data;
  HANDLE find =
      FindFirstFileExW(full.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_NO_MORE_FILES) {
      matches.error = NumberForError(error);
    }
    return matches;
  }
  FindClose(find);
  matches.entries.push_back(EntryFrom(data, std::string(parts.dir)));
  return matches;
}

bool LookAt(const std::wstring& path, WIN32_FIND_DATAW& data) {
  const std::wstring name = LastComponentOf(path);
  if (name.empty() || HasDosWildcards(name)) return false;
  HANDLE find =
      FindFirstFileExW(path.c_str(), FindExInfoStandard, &data, FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return true;
}

}  // namespace sw::win32
