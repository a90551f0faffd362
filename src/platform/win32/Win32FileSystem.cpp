#include "platform/win32/Win32FileSystem.h"

#include <windows.h>

#include <memory>

#include "platform/RunTimeError.h"
#include "platform/common/ErrorTexts.h"
#include "platform/common/NameRules.h"
#include "platform/win32/DirList.h"
#include "platform/win32/HandleStream.h"
#include "platform/win32/SafeOpen.h"
#include "platform/win32/UniqueHandle.h"
#include "platform/win32/WideText.h"
#include "platform/win32/WinErrors.h"
#include "platform/win32/WinPath.h"

namespace sw {

namespace {

constexpr size_t kCopyBufferSize = size_t{1} << 20;
// Attributes a file replaced by a rename hands on to the file that takes its name.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

void CopyContents(HANDLE in, HANDLE out, const std::string& source, const std::string& target) {
  const auto buffer = std::make_unique_for_overwrite<char[]>(kCopyBufferSize);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(in, buffer.get(), static_cast<DWORD>(kCopyBufferSize), &got, nullptr)) {
      win32::ThrowLastError(source);
    }
    if (got == 0) return;
    for (const char* p = buffer.get(); got > 0;) {
      DWORD put = 0;
      if (!WriteFile(out, p, got, &put, nullptr)) win32::ThrowLastError(target);
      if (put == 0) win32::ThrowError(ERROR_DISK_FULL, target);
      p += put;
      got -= put;
    }
  }
}

// The file that a rename replaces hands on its attributes and its own access list, so that a
// hidden or private prefs.js does not come back visible or readable by everyone.
void KeepWhatIsReplaced(const std::wstring& moving, DWORD movingAttributes,
                        const std::wstring& replaced, const std::string& oldPath) {
  const win32::UniqueHandle target(
      CreateFileW(replaced.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!target.Valid()) return;  // nothing there to keep anything of
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(target.Get(), &info)) return;
  const DWORD both = info.dwFileAttributes | movingAttributes;
  if ((both & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) return;
  const DWORD kept = info.dwFileAttributes & kKeptAttributes;
  if ((movingAttributes & kKeptAttributes) != kept) {
    DWORD wanted = (movingAttributes & ~kKeptAttributes) | kept;
    if (wanted == 0) wanted = FILE_ATTRIBUTE_NORMAL;
    if (!SetFileAttributesW(moving.c_str(), wanted)) win32::ThrowLastError(oldPath);
  }
  if (!win32::KeepOwnAccessList(target.Get(), moving)) {
    throw FileError(err::kPermissionDenied, oldPath);
  }
}

}  // namespace

Win32FileSystem::Win32FileSystem() = default;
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
  const win32::UniqueHandle handle(
      CreateFileW(wide.path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.Valid()) return dir;
  std::wstring final(win32::kMaxWidePath + 1, L'\0');
  const DWORD length =
      GetFinalPathNameByHandleW(handle.Get(), final.data(), static_cast<DWORD>(final.size()),
                                FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length == 0 || length >= final.size()) return dir;
  final.resize(length);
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
  for (const win32::DirEntry& entry : matches.entries) {
    if (win32::IsRealDirectory(entry.attributes)) continue;
    const std::wstring path = matches.dir + entry.wide;
    // By name, so that a link goes as a link: neither call ever reaches what a link points to,
    // RemoveDirectoryW takes only a link or an empty folder, and DeleteFileW never a folder. A
    // link to a folder is a folder to Windows and a file to Wine's host system: one of the two
    // takes it.
    const bool linkedFolder = (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (linkedFolder ? RemoveDirectoryW(path.c_str()) || DeleteFileW(path.c_str())
                     : DeleteFileW(path.c_str())) {
      matched = true;
      continue;
    }
    const DWORD error = GetLastError();
    // Gone already: it was wanted gone, so it counts as deleted.
    if (error == ERROR_FILE_NOT_FOUND) {
      matched = true;
      continue;
    }
    // Replaced by a folder since the listing: not a file to delete now.
    if (error == ERROR_DIR_NOT_EMPTY) continue;
    const DWORD now = GetFileAttributesW(path.c_str());
    if (now != INVALID_FILE_ATTRIBUTES && win32::IsRealDirectory(now)) continue;
    win32::ThrowError(error, std::string(dir) + entry.name);
  }
  return matched;
}

void Win32FileSystem::CopyFileTo(const std::string& source, const std::string& target) {
  const win32::OpenedFile in = win32::OpenForReading(win32::WidePathOrThrow(source), source);
  const std::wstring to = win32::WidePathOrThrow(target);
  win32::OpenedFile out = win32::OpenForWriting(to, target, &in.id);
  // A new copy is no more open to others than its source, before any of the content is in it.
  if (out.created && !win32::KeepOwnAccessList(in.handle.Get(), to)) {
    throw FileError(err::kPermissionDenied, target);
  }
  CopyContents(in.handle.Get(), out.handle.Get(), source, target);
  if (!FlushFileBuffers(out.handle.Get())) win32::ThrowLastError(target);
  if (!out.handle.Close()) win32::ThrowLastError(target);
}

void Win32FileSystem::RenameFile(const std::string& oldPath, const std::string& newPath) {
  const std::wstring from = win32::WidePathOrThrow(oldPath);
  const std::wstring to = win32::WidePathOrThrow(newPath);
  const DWORD attributes = GetFileAttributesW(from.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) win32::ThrowLastError(oldPath);
  KeepWhatIsReplaced(from, attributes, to, oldPath);
  if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    win32::ThrowError(error, error == ERROR_FILE_NOT_FOUND ? oldPath : newPath);
  }
}

std::unique_ptr<IByteStream> Win32FileSystem::OpenByteStream(const std::string& path,
                                                             OpenMode mode) {
  const std::wstring wide = win32::WidePathOrThrow(path);
  win32::OpenedFile file = mode == OpenMode::Input ? win32::OpenForReading(wide, path)
                                                   : win32::OpenForWriting(wide, path);
  return std::make_unique<win32::HandleStream>(std::move(file.handle), path);
}

}  // namespace sw
