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

// Opens with `access`, never through a reparse point at the end: `name` relative to `root`, or
// a whole NT path when `root` is null; with FILE_OPEN_BY_FILE_ID in `options`, `name` holds the
// file index.
UniqueHandle OpenToLook(HANDLE root, std::wstring_view name, ULONG options,
                        ACCESS_MASK access = FILE_READ_ATTRIBUTES) {
  UNICODE_STRING text;
  text.Buffer = const_cast<PWSTR>(name.data());
  text.Length = text.MaximumLength = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  OBJECT_ATTRIBUTES object;
  InitializeObjectAttributes(&object, &text, 0, root, nullptr);
  IO_STATUS_BLOCK io{};
  HANDLE handle = nullptr;
  const NTSTATUS status =
      NtCreateFile(&handle, access | SYNCHRONIZE, &object, &io, nullptr, 0, kShareAll, FILE_OPEN,
                   options | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
  return UniqueHandle(NT_SUCCESS(status) ? handle : nullptr);
}

// The folder once more, relative to its own handle, allowed to be listed.
UniqueHandle ReopenToList(HANDLE folder) {
  return OpenToLook(folder, {}, FILE_DIRECTORY_FILE, FILE_LIST_DIRECTORY);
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

FileIdentity IdentityOf(HANDLE handle) {
  // The index alone, in one call: Wine's volume serial costs a look at the mounts, and each
  // check below either stays on one volume or has Wine compare devices itself.
  FileIdentity out;
  FILE_INTERNAL_INFORMATION info{};
  IO_STATUS_BLOCK io{};
  if (!NT_SUCCESS(
          NtQueryInformationFile(handle, &io, &info, sizeof info, FileInternalInformation))) {
    return out;
  }
  out.index = static_cast<ULONGLONG>(info.IndexNumber.QuadPart);
  out.valid = true;
  return out;
}

bool IsChildFolder(HANDLE parent, HANDLE child) {
  if (!UnderWine()) return true;
  const FileIdentity above = IdentityOf(parent);
  if (!above.valid) return false;
  // Wine reads ".." of the folder's own descriptor: the folder's parent in fact, whatever the
  // paths say. A listing handle of its own, as the mask of a handle is fixed by its first read.
  const UniqueHandle listed = ReopenToList(child);
  if (!listed.Valid()) return false;
  constexpr ULONG kBytes = sizeof(FILE_ID_BOTH_DIR_INFORMATION) + 64;
  LONGLONG buffer[kBytes / sizeof(LONGLONG) + 1];
  if (ReadFolderEntry(listed.Get(), L"..", buffer, sizeof buffer) != 0) return false;
  const auto& info = *reinterpret_cast<const FILE_ID_BOTH_DIR_INFORMATION*>(buffer);
  // The root of a mount of the host: Wine gives its ".." on the disk above no index. It is the
  // entry itself when Wine says it is a mount point (a host link's handle is its target's, a
  // folder like any other); that a link to one elsewhere is none, only its name tells.
  if (info.FileId.QuadPart == 0) return IsWineMountPoint(child);
  return static_cast<ULONGLONG>(info.FileId.QuadPart) == above.index;
}

bool IsEntryOfFolder(HANDLE folder, HANDLE file) {
  if (!UnderWine()) return true;
  const FileIdentity id = IdentityOf(file);
  if (!id.valid) return false;
  // Wine looks for a file index among the folder's entries as they are (links not followed), the
  // folder's own first; what a host link leads to is not among them.
  ULONGLONG index = id.index;
  const UniqueHandle found = OpenToLook(
      folder, std::wstring_view(reinterpret_cast<const wchar_t*>(&index), sizeof index / 2),
      FILE_OPEN_BY_FILE_ID);
  return found.Valid() && IdentityOf(found.Get()) == id;
}

bool StillAtItsName(HANDLE entry) {
  if (!UnderWine()) return true;
  const FileIdentity id = IdentityOf(entry);
  const std::wstring name = ObjectNameOf(entry);
  if (name.empty() || !id.valid) return false;
  // A host folder or file named with characters Windows refuses ("a*b") is in the name as it is,
  // and no path holding one opens: such a name is not looked at again.
  constexpr std::wstring_view kDevices = L"\\??\\";
  const size_t drive = name.rfind(kDevices, 0) == 0 ? kDevices.size() + 2 : 0;
  if (name.find_first_of(L"*?<>|\":", drive) != std::wstring::npos) return true;
  const UniqueHandle now = OpenToLook(nullptr, name, 0);
  return now.Valid() && IdentityOf(now.Get()) == id;
}

bool IsStillIn(HANDLE folder, std::wstring_view name, const FileIdentity& was) {
  if (!UnderWine() || !was.valid) return false;
  const UniqueHandle now = OpenToLook(folder, name, 0);
  return now.Valid() && IdentityOf(now.Get()) == was;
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
