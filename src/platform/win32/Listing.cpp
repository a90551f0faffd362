#include "platform/win32/Listing.h"

#include <winternl.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>

#include "platform/common/ErrorTexts.h"
#include "platform/common/NameRules.h"
#include "platform/win32/Errors.h"
#include "platform/win32/NtApi.h"
#include "platform/win32/PathWalk.h"
#include "platform/win32/WideText.h"
#include "platform/win32/WinPath.h"
#include "platform/win32/WineEntries.h"

namespace sw::win32 {

namespace {

// Wildcards of Windows' own matching besides * and ?; a name holding one is never stored, and a
// lookup must not pass one on.
bool HasDosWildcards(std::wstring_view name) {
  return name.find_first_of(L"*?<>\"") != std::wstring_view::npos;
}

bool IsDots(std::wstring_view name) { return name == L"." || name == L".."; }

FILETIME ToFiletime(const LARGE_INTEGER& t) {
  return FILETIME{t.LowPart, static_cast<DWORD>(t.HighPart)};
}

DirEntry EntryFrom(const FILE_ID_BOTH_DIR_INFORMATION& info, std::wstring name,
                   const std::string& dirForMessages) {
  DirEntry entry;
  entry.wide = std::move(name);
  std::optional<std::string> utf8 = TryUtf8(entry.wide);
  // One name that does not convert ends the whole listing with an exception. In a pattern listing
  // this happens even if the pattern would not have matched it, since matching needs the UTF-8
  // name.
  if (!utf8)
    throw FileError(err::kBadFileNameOrNumber, dirForMessages + Utf8ForMessage(entry.wide));
  entry.name = std::move(*utf8);
  entry.attributes = info.FileAttributes;
  entry.creation = ToFiletime(info.CreationTime);
  entry.lastAccess = ToFiletime(info.LastAccessTime);
  entry.lastWrite = ToFiletime(info.LastWriteTime);
  entry.size = static_cast<std::uint64_t>(info.EndOfFile.QuadPart);
  // The length is in bytes and its type is a signed char, hence the cast; 24 bytes make 12
  // characters.
  entry.shortName.assign(info.ShortName,
                         static_cast<unsigned char>(info.ShortNameLength) / sizeof(wchar_t));
  return entry;
}

// Wine lists a symbolic link of the host system as what it points to, while its attributes asked
// by name mark it as a reparse point; there, every folder listed is asked again. Wine
// lists a mount point of the host as a reparse point too: one whose handle is the entry itself is
// a folder; so is "." or "..", which no link can be (the listed folder a mount point, or its
// parent).
void AskWineAgain(HANDLE folder, std::vector<DirEntry>& entries) {
  if (!UnderWine()) return;
  for (DirEntry& entry : entries) {
    if ((entry.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) continue;
    if (IsDots(entry.wide)) {
      entry.attributes &= ~FILE_ATTRIBUTE_REPARSE_POINT;
    } else if (IsLink(entry.attributes)) {
      const OpenedEntry opened = OpenBelow(folder, entry.wide, FILE_READ_ATTRIBUTES, kShareAll,
                                           FILE_OPEN, FILE_DIRECTORY_FILE);
      if (opened.handle.Valid() && IsWineMountPoint(opened.handle.Get())) {
        entry.attributes &= ~FILE_ATTRIBUTE_REPARSE_POINT;
      }
    } else if (NameIsLinkUnderWine(folder, entry.wide)) {
      entry.attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    }
  }
}

// Reads the open directory `folder` (listed as `dirForMessages`) through its handle. With `only`,
// keeps the one entry that name stands for; otherwise every entry that matches `pattern`.
long ListInto(HANDLE folder, const std::string& dirForMessages, std::string_view pattern,
              std::vector<DirEntry>& out, std::optional<std::wstring_view> only = std::nullopt) {
  constexpr size_t kBufferBytes = size_t{64} << 10;
  const auto buffer = std::make_unique_for_overwrite<LONGLONG[]>(kBufferBytes / sizeof(LONGLONG));
  std::optional<DirEntry> sameButCase;
  for (bool restart = true;; restart = false) {
    const DWORD error = ReadFolder(folder, buffer.get(), static_cast<ULONG>(kBufferBytes), restart);
    // A root directory without "." and "..", and nothing else in it, lists nothing.
    if (error == ERROR_NO_MORE_FILES || error == ERROR_FILE_NOT_FOUND) break;
    if (error != 0) return NumberForError(error, true);
    const auto* at = reinterpret_cast<const unsigned char*>(buffer.get());
    for (;;) {
      const auto& info = *reinterpret_cast<const FILE_ID_BOTH_DIR_INFORMATION*>(at);
      std::wstring name(info.FileName, info.FileNameLength / sizeof(wchar_t));
      if (only) {
        if (name == *only) {
          out.push_back(EntryFrom(info, std::move(name), dirForMessages));
          AskWineAgain(folder, out);
          return 0;
        }
        if (!sameButCase && SameNameNoCase(name, *only)) {
          sameButCase = EntryFrom(info, std::move(name), dirForMessages);
        }
      } else {
        DirEntry entry = EntryFrom(info, std::move(name), dirForMessages);
        if (MatchesPattern(pattern, entry.name)) out.push_back(std::move(entry));
      }
      if (info.NextEntryOffset == 0) break;
      at += info.NextEntryOffset;
    }
  }
  if (sameButCase) out.push_back(std::move(*sameButCase));
  AskWineAgain(folder, out);
  return 0;
}

}  // namespace

long ListFolder(HANDLE folder, const std::string& dirForMessages, std::string_view pattern,
                bool sorted, std::vector<DirEntry>& out) {
  const long error = ListInto(folder, dirForMessages, pattern, out);
  if (error != 0) {
    out.clear();
    return error;
  }
  if (sorted) {
    std::sort(out.begin(), out.end(),
              [](const DirEntry& a, const DirEntry& b) { return NameLess(a.name, b.name); });
  }
  return 0;
}

PathMatches MatchPath(const std::string& path, bool sorted, DirAnchors* anchors, ULONG share) {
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

  OpenedFolder folder =
      OpenFolder(matches.dir, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, share, anchors);
  // A link is never looked into.
  if (folder.isLink) return matches;
  if (folder.error != 0) {
    matches.error = folder.error;
    return matches;
  }
  matches.folder = std::move(folder.handle);
  matches.folderWineName = std::move(folder.wineName);

  if (HasWildcards(parts.last)) {
    matches.error = ListFolder(matches.folder.Get(), std::string(parts.dir), parts.last, sorted,
                               matches.entries);
    return matches;
  }
  if (HasDosWildcards(*last)) return matches;
  matches.error = ListInto(matches.folder.Get(), std::string(parts.dir), parts.last,
                           matches.entries, std::wstring_view(*last));
  if (matches.error != 0) matches.entries.clear();
  return matches;
}

bool LookAt(const std::wstring& path, WIN32_FIND_DATAW& data) {
  const std::wstring name = LastComponentOf(path);
  // FindFirstFileExW would take such characters as a pattern and could report some other entry.
  if (name.empty() || HasDosWildcards(name)) return false;
  HANDLE find =
      FindFirstFileExW(path.c_str(), FindExInfoStandard, &data, FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return true;
}

bool LookAtBelow(const std::wstring& dir, const DirEntry& entry, DirAnchors* anchors,
                 WIN32_FIND_DATAW& data) {
  const OpenedFolder folder = OpenFolder(dir, FILE_READ_ATTRIBUTES, kShareAll, anchors);
  if (!folder.handle.Valid()) return false;
  data = WIN32_FIND_DATAW{};
  const size_t shortLength =
      std::min(entry.shortName.size(), std::size(data.cAlternateFileName) - 1);
  std::copy_n(entry.shortName.begin(), shortLength, data.cAlternateFileName);
  const OpenedEntry opened =
      OpenBelow(folder.handle.Get(), entry.wide, FILE_READ_ATTRIBUTES, kShareAll, FILE_OPEN, 0);
  if (!opened.handle.Valid()) {
    if (opened.error == ERROR_FILE_NOT_FOUND || opened.error == ERROR_PATH_NOT_FOUND) return false;
    // Not to be opened even to read its attributes (a paging file, say): what the listing told.
    data.dwFileAttributes = entry.attributes;
    data.ftCreationTime = entry.creation;
    data.ftLastAccessTime = entry.lastAccess;
    data.ftLastWriteTime = entry.lastWrite;
    data.nFileSizeHigh = static_cast<DWORD>(entry.size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(entry.size);
    // Under Wine: a host link, whose own attributes nothing tells.
    if (opened.hostLink) data.dwFileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    return true;
  }
  BasicInfo basic;
  StandardInfo standard;
  if (!QueryBasic(opened.handle.Get(), basic) || !QueryStandard(opened.handle.Get(), standard)) {
    return false;
  }
  data.dwFileAttributes = basic.attributes;
  // Wine's handle on a host system's link is the target; a mount point of the host is a folder.
  if (IsWineMountPoint(opened.handle.Get())) {
    data.dwFileAttributes &= ~FILE_ATTRIBUTE_REPARSE_POINT;
  } else if (NameIsLinkUnderWine(folder.handle.Get(), entry.wide)) {
    data.dwFileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
  }
  data.ftCreationTime = basic.creation;
  data.ftLastAccessTime = basic.lastAccess;
  data.ftLastWriteTime = basic.lastWrite;
  const std::uint64_t size = standard.directory ? 0 : standard.endOfFile;
  data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data.nFileSizeLow = static_cast<DWORD>(size);
  return true;
}

}  // namespace sw::win32
