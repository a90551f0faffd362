#include "platform/win32/Win32FileSystem.h"

#include <windows.h>

#include <memory>

#include "platform/RunTimeError.h"
#include "platform/common/ErrorTexts.h"
#include "platform/common/NameRules.h"
#include "platform/win32/Errors.h"
#include "platform/win32/FileCopy.h"
#include "platform/win32/FileStream.h"
#include "platform/win32/Listing.h"
#include "platform/win32/NtApi.h"
#include "platform/win32/PathWalk.h"
#include "platform/win32/ReadBack.h"
#include "platform/win32/SafeOpen.h"
#include "platform/win32/UniqueHandle.h"
#include "platform/win32/WideText.h"
#include "platform/win32/WinPath.h"
#include "platform/win32/WineEntries.h"

namespace sw {

namespace {

// Attributes a file replaced by a rename hands on to the file that takes its name.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The file that a rename replaces hands on its attributes and its own access list, so that a
// hidden or private prefs.js does not come back visible or readable by everyone.
void KeepWhatIsReplaced(HANDLE moving, DWORD movingAttributes, HANDLE folder,
                        std::wstring_view replaced, const std::string& oldPath) {
  const win32::OpenedEntry target = win32::OpenBelow(
      folder, replaced, READ_CONTROL | FILE_READ_ATTRIBUTES, win32::kShareAll, FILE_OPEN, 0);
  if (!target.handle.Valid()) return;  // nothing there to keep anything of
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(target.handle.Get(), &info)) return;
  const DWORD both = info.dwFileAttributes | movingAttributes;
  if ((both & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) return;
  const DWORD kept = info.dwFileAttributes & kKeptAttributes;
  if ((movingAttributes & kKeptAttributes) != kept) {
    DWORD wanted = (movingAttributes & ~kKeptAttributes) | kept;
    if (wanted == 0) wanted = FILE_ATTRIBUTE_NORMAL;
    if (!win32::SetAttributes(moving, wanted)) win32::ThrowLastError(oldPath);
  }
  if (!win32::KeepOwnAccessList(target.handle.Get(), moving)) {
    throw FileError(err::kPermissionDenied, oldPath);
  }
}

// Opens the entry to be renamed: the entry itself, never a link's target, with what the rename
// and the attributes it takes on need; the access list as well where that is granted. The
// rename goes to disk before it returns, as a write-through move does.
win32::OpenedEntry OpenToRename(HANDLE folder, std::wstring_view name) {
  constexpr ACCESS_MASK kAccess = DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES;
  win32::OpenedEntry entry = win32::OpenBelow(folder, name, kAccess | READ_CONTROL | WRITE_DAC,
                                              win32::kShareAll, FILE_OPEN, FILE_WRITE_THROUGH);
  if (entry.error == ERROR_ACCESS_DENIED) {
    entry =
        win32::OpenBelow(folder, name, kAccess, win32::kShareAll, FILE_OPEN, FILE_WRITE_THROUGH);
  }
  return entry;
}

// Deletes the entry `name` of the open folder while it is still the file `id`; nothing is raised.
void RemoveIfStill(HANDLE folder, std::wstring_view name, const win32::FileId& id) {
  const win32::OpenedEntry entry =
      win32::OpenBelow(folder, name, DELETE | FILE_READ_ATTRIBUTES, win32::kShareAll, FILE_OPEN,
                       FILE_NON_DIRECTORY_FILE);
  BY_HANDLE_FILE_INFORMATION info;
  if (!entry.handle.Valid() || !GetFileInformationByHandle(entry.handle.Get(), &info)) return;
  if (info.dwVolumeSerialNumber != id.volume || info.nFileIndexHigh != id.indexHigh ||
      info.nFileIndexLow != id.indexLow) {
    return;
  }
  win32::MarkForDeletion(entry.handle.Get());
}

}  // namespace

// The user's word on Wine is taken once, as the program starts.
Win32FileSystem::Win32FileSystem() { win32::RefusesToChange(); }
Win32FileSystem::~Win32FileSystem() = default;

bool Win32FileSystem::PathExists(const std::string& path) {
  const win32::PathMatches matches = win32::MatchPath(path, false);
  return matches.error == 0 && !matches.entries.empty();
}

std::string Win32FileSystem::ResolveFolder(const std::string& dir) {
  // The user chose this folder: a junction or link in its own path (a profile folder moved to
  // another drive, say) is followed now, once, so that below it nothing is.
  const win32::WidePath wide = win32::ToWidePath(dir);
  if (wide.error != 0) return dir;
  const win32::UniqueHandle handle(CreateFileW(wide.path.c_str(), 0, win32::kShareAll, nullptr,
                                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.Valid()) return dir;
  std::wstring final = win32::FinalPathOf(handle.Get());
  if (final.empty() || final.size() > win32::kMaxWidePath) return dir;
  // The logic holds plain drive paths; the long form is added again at each call.
  if (final.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    final = L"\\\\" + final.substr(8);
  } else if (final.rfind(L"\\\\?\\", 0) == 0) {
    final = final.substr(4);
  }
  if (final.empty() || final.back() != L'\\') final += L'\\';
  const std::optional<std::string> utf8 = win32::TryUtf8(final);
  return utf8 ? *utf8 : dir;
}

bool Win32FileSystem::AnyFileMatches(const std::string& pattern) {
  const win32::PathMatches matches = win32::MatchPath(pattern, false);
  if (matches.error != 0) return false;
  for (const win32::DirEntry& entry : matches.entries) {
    if (!win32::IsRealDirectory(entry.attributes)) return true;
  }
  return false;
}

bool Win32FileSystem::DeleteFiles(const std::string& pattern) {
  const win32::PathMatches matches = win32::MatchPath(pattern, false);
  if (matches.error != 0) throw FileError(matches.error, pattern);
  const std::string_view dir = SplitLast(pattern).dir;
  bool matched = false;
  // Under Wine no call of Windows removes a host link rather than what it leads to: such a link
  // stays, and the first one left is reported once the rest is gone.
  std::string linkLeft;
  for (const win32::DirEntry& entry : matches.entries) {
    if (win32::IsRealDirectory(entry.attributes)) continue;
    const std::string name = std::string(dir) + entry.name;
    // Opened by name below the listed folder's handle as the entry itself, and deleted through
    // that handle: a link goes as a link, never what it points to, and no folder above is looked
    // up again.
    win32::OpenedEntry opened =
        win32::OpenBelow(matches.folder.Get(), entry.wide, DELETE | FILE_READ_ATTRIBUTES,
                         win32::kShareAll, FILE_OPEN, 0);
    if (!opened.handle.Valid()) {
      // Gone already: it was wanted gone, so it counts as deleted.
      if (opened.error == ERROR_FILE_NOT_FOUND) {
        matched = true;
        continue;
      }
      if (opened.hostLink) {
        if (linkLeft.empty()) linkLeft = name;
        continue;
      }
      win32::ThrowError(opened.error, name);
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(opened.handle.Get(), &info)) win32::ThrowLastError(name);
    if (win32::NameIsLinkUnderWine(matches.folder.Get(), entry.wide)) {
      if (linkLeft.empty()) linkLeft = name;
      continue;
    }
    // Replaced by a folder since the listing: not a file to delete now.
    if (win32::IsRealDirectory(info.dwFileAttributes)) continue;
    const DWORD error = win32::MarkForDeletion(opened.handle.Get());
    if (error == 0) {
      // Wine removes the file when the handle closes, by the path it holds for it, and only when
      // that path still leads to it; else the file stays, unsaid: looked for again.
      const win32::FileIdentity was = win32::IdentityOf(opened.handle.Get());
      opened.handle.Close();
      if (win32::IsStillIn(matches.folder.Get(), entry.wide, was)) {
        throw FileError(err::kPathFileAccessError, name);
      }
      matched = true;
      continue;
    }
    if (error == ERROR_DIR_NOT_EMPTY) continue;
    win32::ThrowError(error, name);
  }
  if (!linkLeft.empty()) throw FileError(err::kPermissionDenied, linkLeft);
  return matched;
}

void Win32FileSystem::CopyFileTo(const std::string& source, const std::string& target) {
  const win32::OpenedFile in = win32::OpenForReading(source);
  win32::OpenedFile out = win32::OpenForWriting(target, &in.id);
  // A new copy is no more open to others than its source, before any of the content is in it.
  if (out.created && !win32::KeepOwnAccessList(in.handle.Get(), out.handle.Get())) {
    throw FileError(err::kPermissionDenied, target);
  }
  try {
    win32::CopyContents(in.handle.Get(), out.handle.Get(), source, target);
    if (!FlushFileBuffers(out.handle.Get())) win32::ThrowLastError(target);
    // A backup is one only when it holds every byte of the file read; where the drivers below may
    // misreport, its bytes are read back whole.
    const long long size = win32::StoredSize(in.handle.Get());
    if (size < 0) win32::ThrowLastError(source);
    std::optional<std::uint64_t> digest;
    if (win32::MayMisreport()) {
      digest = win32::HashFromStart(in.handle.Get());
      if (!digest) win32::ThrowLastError(source);
    }
    const win32::EntryInFolder at = win32::OpenFolderOf(target);
    if (!win32::HoldsWritten(out.handle.Get(), at.folder.Get(), out.name,
                             static_cast<std::uint64_t>(size), digest)) {
      throw FileError(err::kPathFileAccessError, target);
    }
  } catch (...) {
    // Not a copy of anything, so not left to be taken for one.
    out.handle.Reset();
    try {
      const win32::EntryInFolder at = win32::OpenFolderOf(target);
      RemoveIfStill(at.folder.Get(), out.name, out.id);
    } catch (const RunTimeError&) {
      // Its folder is out of reach now: what is there stays.
    }
    throw;
  }
  if (!out.handle.Close()) win32::ThrowLastError(target);
}

void Win32FileSystem::RenameFile(const std::string& oldPath, const std::string& newPath) {
  // Refused before the replaced file's attributes are handed on, so nothing is half done.
  if (win32::RefusesToChange()) throw FileError(err::kPathFileAccessError, oldPath);
  win32::EntryInFolder from = win32::OpenFolderOf(oldPath);
  const win32::EntryInFolder to = win32::OpenFolderOf(newPath);
  const auto written = written_.find(oldPath);
  if (written != written_.end()) from.name = written->second.name;
  // The file replaced keeps the spelling its folder lists: Windows gives the entry the spelling of
  // the name renamed onto (PREFS.JS would become prefs.js). Looked up first, so that nothing
  // comes between the last checks and the rename.
  std::wstring listed = win32::ListedName(newPath, to.name);
  // "a" renamed to "A": the entry listed is the one that moves, and it takes the new spelling.
  if (listed != to.name && listed == win32::ListedName(oldPath, from.name)) listed = to.name;
  const win32::OpenedEntry moving = OpenToRename(from.folder.Get(), from.name);
  if (!moving.handle.Valid()) win32::ThrowError(moving.error, oldPath);
  win32::BasicInfo basic;
  if (!win32::QueryBasic(moving.handle.Get(), basic)) win32::ThrowLastError(oldPath);
  DWORD attributes = basic.attributes;
  if (win32::NameIsLinkUnderWine(from.folder.Get(), from.name)) {
    attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
  }
  // A file written here moves only while its name still stands for it and it has no other name:
  // a hard link or reparse point put in its place would otherwise take on the replaced file's
  // access list and the name, and change a file outside.
  if (written != written_.end()) {
    // Kept until the rename is done: a step that fails may still take its work file back.
    const WrittenId& id = written->second;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(moving.handle.Get(), &info)) win32::ThrowLastError(oldPath);
    if ((attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0 ||
        info.nNumberOfLinks != 1 || info.dwVolumeSerialNumber != id.volume ||
        info.nFileIndexHigh != id.high || info.nFileIndexLow != id.low) {
      throw FileError(err::kPathFileAccessError, oldPath);
    }
    // It replaces a file only holding exactly what was written into it: a driver may have taken a
    // write or a truncate as done and not done it.
    if (id.tally && !win32::HoldsWritten(moving.handle.Get(), from.folder.Get(), from.name,
                                         id.tally->Size(), id.tally->Expected())) {
      throw FileError(err::kPathFileAccessError, oldPath);
    }
  }
  KeepWhatIsReplaced(moving.handle.Get(), attributes, to.folder.Get(), to.name, oldPath);
  // Wine renames by the paths it holds for the file and the folder: only while they still lead
  // to them.
  if (!win32::StillAtItsName(moving.handle.Get()) || !win32::StillAtItsName(to.folder.Get())) {
    throw FileError(err::kPathFileAccessError, oldPath);
  }
  if (const DWORD error = win32::RenameInto(moving.handle.Get(), to.folder.Get(), listed, true);
      error != 0) {
    win32::ThrowError(error, error == ERROR_FILE_NOT_FOUND ? oldPath : newPath);
  }
  written_.erase(oldPath);
}

std::unique_ptr<IByteStream> Win32FileSystem::OpenByteStream(const std::string& path,
                                                             OpenMode mode) {
  const bool output = mode == OpenMode::Output;
  win32::OpenedFile file = output ? win32::OpenForWriting(path) : win32::OpenForReading(path);
  std::shared_ptr<WrittenTally> tally;
  if (output) {
    tally = std::make_shared<WrittenTally>(win32::MayMisreport());
    // A few at most: the program renames each work file before it writes the next.
    if (written_.size() >= 4) written_.erase(written_.begin());
    written_[path] = {file.id.volume, file.id.indexHigh, file.id.indexLow, tally, file.name};
  }
  return std::make_unique<win32::FileStream>(std::move(file.handle), path, output,
                                             std::move(tally));
}

void Win32FileSystem::RemoveWrittenFile(const std::string& path) {
  const auto it = written_.find(path);
  if (it == written_.end()) return;
  const win32::FileId id{it->second.volume, it->second.high, it->second.low};
  const std::wstring name = std::move(it->second.name);
  written_.erase(it);
  try {
    const win32::EntryInFolder at = win32::OpenFolderOf(path);
    RemoveIfStill(at.folder.Get(), name, id);
  } catch (const RunTimeError&) {
    // Its folder is out of reach now: what is there stays.
  }
}

}  // namespace sw
