// The system's status codes come from <ntstatus.h>; <windows.h> must not define its few first.
#define WIN32_NO_STATUS
#include <windows.h>
#undef WIN32_NO_STATUS
#include <ntstatus.h>
#include <winternl.h>

#include "platform/win32/WineEntries.h"

#include <cstddef>
#include <memory>

#include "platform/win32/NtApi.h"
#include "platform/win32/PathWalk.h"
#include "platform/win32/UniqueHandle.h"

namespace sw::win32 {

namespace {

// The folder once more, relative to its own handle, allowed to be listed.
UniqueHandle ReopenToList(HANDLE folder) {
  UNICODE_STRING empty{};
  OBJECT_ATTRIBUTES object;
  InitializeObjectAttributes(&object, &empty, 0, folder, nullptr);
  IO_STATUS_BLOCK io{};
  HANDLE handle = nullptr;
  const NTSTATUS status = NtCreateFile(
      &handle, FILE_LIST_DIRECTORY | SYNCHRONIZE, &object, &io, nullptr, 0, kShareAll, FILE_OPEN,
      FILE_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
  return UniqueHandle(NT_SUCCESS(status) ? handle : nullptr);
}

// Calls `each(info, name, shortName)` for every entry of the open folder until it returns false.
// False when the folder could not be read to its end.
template <typename Each>
bool ForEachListed(HANDLE folder, Each&& each) {
  const UniqueHandle listed = ReopenToList(folder);
  if (!listed.Valid()) return false;
  constexpr ULONG kBytes = ULONG{64} << 10;
  const auto buffer = std::make_unique_for_overwrite<LONGLONG[]>(kBytes / sizeof(LONGLONG));
  for (bool restart = true;; restart = false) {
    const DWORD error = ReadFolder(listed.Get(), buffer.get(), kBytes, restart);
    if (error == ERROR_NO_MORE_FILES) return true;
    if (error != 0) return false;
    const auto* at = reinterpret_cast<const unsigned char*>(buffer.get());
    for (;;) {
      const auto& info = *reinterpret_cast<const FILE_ID_BOTH_DIR_INFORMATION*>(at);
      const std::wstring_view name(info.FileName, info.FileNameLength / sizeof(wchar_t));
      const std::wstring_view shortName(
          info.ShortName, static_cast<unsigned char>(info.ShortNameLength) / sizeof(wchar_t));
      if (!each(info, name, shortName)) return true;
      if (info.NextEntryOffset == 0) break;
      at += info.NextEntryOffset;
    }
  }
}

bool SameNoCase(std::wstring_view a, std::wstring_view b) { return SameNameNoCase(a, b); }

// "\??\Y:\": the name Wine gives the root of the drive Y: whatever name it was opened by.
bool IsDriveRootName(std::wstring_view object) {
  return object.size() == 7 && object.substr(0, 4) == L"\\??\\" && object[5] == L':' &&
         object[6] == L'\\';
}

// Whether the folder lists `name` once, in any case, and, with `id`, as a folder that is no link
// (Wine lists a host link to a folder as a reparse point) whose file id is `id`.
bool ListedOnce(HANDLE folder, std::wstring_view name, const ULONGLONG* id) {
  int matches = 0;
  bool same = true;
  const bool read = ForEachListed(folder, [&](const FILE_ID_BOTH_DIR_INFORMATION& info,
                                              std::wstring_view listed, std::wstring_view) {
    if (!SameNoCase(listed, name)) return true;
    ++matches;
    if (id != nullptr) {
      same = (info.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
             (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 &&
             static_cast<ULONGLONG>(info.FileId.QuadPart) == *id;
    }
    return matches < 2;
  });
  return read && matches == 1 && same;
}

std::optional<ULONGLONG> FileIdOf(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return std::nullopt;
  return (ULONGLONG{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
}

}  // namespace

bool IsOwnEntry(HANDLE folder, HANDLE entry, std::wstring_view name, const std::wstring* folderName,
                std::wstring* entryName) {
  if (!UnderWine()) return true;
  std::wstring expected = folderName != nullptr ? *folderName : ObjectNameOf(folder);
  std::wstring actual = ObjectNameOf(entry);
  if (expected.empty() || actual.empty()) return false;
  if (expected.back() != L'\\') expected.push_back(L'\\');
  expected.append(name);
  bool own = actual == expected;
  if (!own && SameNoCase(actual, expected)) {
    // Equal but for case: Wine found the name without regard to case, as it does when no entry
    // is spelt exactly so; but a link spelt so would lead to a sibling spelt otherwise. Only a
    // name that the folder holds once, in any case, is the entry itself.
    own = ListedOnce(folder, name, nullptr);
  } else if (!own && IsDriveRootName(actual)) {
    // A folder that a drive letter maps to, or a host link to one: only the folder's own listing
    // tells a link from the folder.
    const std::optional<ULONGLONG> id = FileIdOf(entry);
    own = id && ListedOnce(folder, name, &*id);
  }
  if (own && entryName != nullptr) *entryName = std::move(actual);
  return own;
}

bool IsWineMountPoint(HANDLE entry) {
  if (!UnderWine()) return false;
  struct {
    ULONG attributes;
    ULONG tag;
  } info{};
  IO_STATUS_BLOCK io{};
  constexpr auto kAttributeTagInformation = static_cast<FILE_INFORMATION_CLASS>(35);
  const NTSTATUS status =
      NtQueryInformationFile(entry, &io, &info, sizeof info, kAttributeTagInformation);
  return NT_SUCCESS(status) && (info.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
         (info.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         info.tag == IO_REPARSE_TAG_MOUNT_POINT;
}

std::optional<std::wstring> WineOpenableName(HANDLE folder, std::wstring_view name) {
  if (!UnderWine() || name.find_first_of(L"*?<>|\":") == std::wstring_view::npos) {
    return std::nullopt;
  }
  std::optional<std::wstring> found;
  ForEachListed(folder, [&](const FILE_ID_BOTH_DIR_INFORMATION&, std::wstring_view listed,
                            std::wstring_view shortName) {
    if (listed != name) return true;
    if (!shortName.empty() && shortName != name) found = std::wstring(shortName);
    return false;
  });
  return found;
}

}  // namespace sw::win32
