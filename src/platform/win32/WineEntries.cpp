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

// Calls `each(name, shortName)` for every entry of the open folder until it returns false. False
// when the folder could not be read to its end.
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
      if (!each(name, shortName)) return true;
      if (info.NextEntryOffset == 0) break;
      at += info.NextEntryOffset;
    }
  }
}

bool SameNoCase(std::wstring_view a, std::wstring_view b) { return SameNameNoCase(a, b); }

}  // namespace

bool IsOwnEntry(HANDLE folder, HANDLE entry, std::wstring_view name,
                const std::wstring* folderName, std::wstring* entryName) {
  if (!UnderWine()) return true;
  std::wstring expected = folderName != nullptr ? *folderName : ObjectNameOf(folder);
  std::wstring actual = ObjectNameOf(entry);
  if (expected.empty() || actual.empty()) return false;
  if (expected.back() != L'\\') expected.push_back(L'\\');
  expected.append(name);
  if (actual == expected) {
    if (entryName != nullptr) *entryName = std::move(actual);
    return true;
  }
  if (!SameNoCase(actual, expected)) return false;
  // Equal but for case: Wine found the name without regard to case, as it does when no entry is
  // spelt exactly so; but a link spelt so would lead to a sibling spelt otherwise. Only a name
  // that the folder holds once, in any case, is the entry itself.
  int matches = 0;
  const bool read = ForEachListed(folder, [&](std::wstring_view listed, std::wstring_view) {
    if (SameNoCase(listed, name)) ++matches;
    return matches < 2;
  });
  if (!read || matches != 1) return false;
  if (entryName != nullptr) *entryName = std::move(actual);
  return true;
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
  ForEachListed(folder, [&](std::wstring_view listed, std::wstring_view shortName) {
    if (listed != name) return true;
    if (!shortName.empty() && shortName != name) found = std::wstring(shortName);
    return false;
  });
  return found;
}

}  // namespace sw::win32
