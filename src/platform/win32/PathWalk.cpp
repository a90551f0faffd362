// The system's status codes come from <ntstatus.h>; <windows.h> must not define its few first.
#define WIN32_NO_STATUS
#include <windows.h>
#undef WIN32_NO_STATUS
#include <ntstatus.h>
#include <winternl.h>

#include "platform/win32/PathWalk.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/RunTimeError.h"
#include "platform/common/ErrorTexts.h"
#include "platform/win32/Errors.h"
#include "platform/win32/NewerFunction.h"
#include "platform/win32/NtApi.h"
#include "platform/win32/WinPath.h"
#include "platform/win32/WineEntries.h"

// In ntdll since Windows NT; not declared by the toolchain's headers.
extern "C" NTSTATUS NTAPI NtQueryAttributesFile(POBJECT_ATTRIBUTES object,
                                                PFILE_BASIC_INFORMATION info);

namespace sw::win32 {

namespace {

// What a folder on the way is opened for: enough to open names below it and to read its
// attributes.
constexpr ACCESS_MASK kWalkAccess = FILE_READ_ATTRIBUTES | SYNCHRONIZE;

// Length of the part of a \\?\ path that names the volume's root ("\\?\C:\",
// "\\?\UNC\server\share\"); 0 when it has none.
size_t RootLength(std::wstring_view path) {
  // The longer prefix is tested first, because a UNC path also starts with the local one. A share
  // needs two components for its root, a drive one: "\\?\C:\a" gives 7, and "\\?\UNC\srv\pub\x"
  // gives 8 + 4 + 4 = 16. An empty component gives 0.
  constexpr std::wstring_view kUnc = L"\\\\?\\UNC\\";
  constexpr std::wstring_view kLocal = L"\\\\?\\";
  size_t from = 0;
  int parts = 0;
  if (path.substr(0, kUnc.size()) == kUnc) {
    from = kUnc.size();
    parts = 2;
  } else if (path.substr(0, kLocal.size()) == kLocal) {
    from = kLocal.size();
    parts = 1;
  } else {
    return 0;
  }
  for (; parts > 0; --parts) {
    const size_t slash = path.find(L'\\', from);
    if (slash == std::wstring_view::npos || slash == from) return 0;
    from = slash + 1;
  }
  return from;
}

bool HandleIsLink(HANDLE handle) {
  BasicInfo info;
  if (!QueryBasic(handle, info)) return false;
  return (info.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Opens the folder `name` below the open folder `from` (`fromName` the name `from` was checked
// by, if any) for walking and `access`: isLink when it is a reparse point (or, under Wine, a host
// link), error 76 when it is missing or not a folder.
OpenedFolder OpenStep(HANDLE from, std::wstring_view name, ACCESS_MASK access, ULONG share,
                      const std::wstring* fromName) {
  OpenedFolder out;
  OpenedEntry next = OpenBelow(from, name, access | kWalkAccess, share, FILE_OPEN,
                               FILE_DIRECTORY_FILE, 0, fromName);
  bool link = next.hostLink;
  if (next.handle.Valid()) {
    // Wine marks a mount point of the host as a reparse point, by its path and by its handle;
    // the handle is the entry itself (OpenBelow saw to that), so it is no link.
    link = !IsWineMountPoint(next.handle.Get()) &&
           (HandleIsLink(next.handle.Get()) || NameIsLinkUnderWine(from, name));
  } else if (next.notAFolder) {
    // A link to a file is no folder either: said as a link, as it is.
    const OpenedEntry what = OpenBelow(from, name, FILE_READ_ATTRIBUTES, kShareAll, FILE_OPEN, 0);
    link = what.hostLink || (what.handle.Valid() && HandleIsLink(what.handle.Get())) ||
           NameIsLinkUnderWine(from, name);
    if (!link) {
      out.error = err::kPathNotFound;
      return out;
    }
  } else if (!link) {
    out.error = NumberForError(next.error, true);
    return out;
  }
  if (link) {
    out.isLink = true;
    return out;
  }
  out.handle = std::move(next.handle);
  out.wineName = std::move(next.wineName);
  return out;
}

// Under Wine, a folder opened by name is one of `folder` itself, not a host link's target.
bool IsFolderOfItsOwn(HANDLE folder, HANDLE opened, ULONG options) {
  if (!UnderWine() || (options & FILE_NON_DIRECTORY_FILE) != 0) return true;
  StandardInfo standard;
  if ((options & FILE_DIRECTORY_FILE) == 0 &&
      (!QueryStandard(opened, standard) || !standard.directory)) {
    return true;
  }
  return IsChildFolder(folder, opened);
}

}  // namespace

bool UnderWine() {
  static const bool wine =
      SystemFunction<const char*(CDECL*)()>(L"ntdll.dll", "wine_get_version") != nullptr;
  return wine;
}

bool RefusesToChange() {
  static const bool refuses = [] {
    if (!UnderWine()) return false;
    wchar_t value[4] = {};
    const DWORD length = GetEnvironmentVariableW(L"SCRUBWARDEN_WINE_TRUST_TREE", value, 4);
    return !(length == 1 && value[0] == L'1');
  }();
  return refuses;
}

bool NameIsLinkUnderWine(HANDLE folder, std::wstring_view name) {
  if (!UnderWine()) return false;
  UNICODE_STRING text;
  text.Buffer = const_cast<PWSTR>(name.data());
  text.Length = text.MaximumLength = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  OBJECT_ATTRIBUTES object;
  InitializeObjectAttributes(&object, &text, OBJ_CASE_INSENSITIVE, folder, nullptr);
  FILE_BASIC_INFORMATION info{};
  return NT_SUCCESS(NtQueryAttributesFile(&object, &info)) &&
         (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

OpenedEntry OpenBelow(HANDLE folder, std::wstring_view name, ACCESS_MASK access, ULONG share,
                      ULONG disposition, ULONG options, ULONG attributes,
                      const std::wstring* folderName) {
  OpenedEntry out;
  // One name, never a path: a separator would reach below the name.
  if (name.empty() || name.find(L'\\') != std::wstring_view::npos ||
      name.size() * sizeof(wchar_t) > 0xFFFE) {
    out.error = ERROR_INVALID_NAME;
    return out;
  }
  auto create = [&](std::wstring_view as, HANDLE& handle, IO_STATUS_BLOCK& io) {
    UNICODE_STRING text;
    text.Buffer = const_cast<PWSTR>(as.data());
    text.Length = text.MaximumLength = static_cast<USHORT>(as.size() * sizeof(wchar_t));
    OBJECT_ATTRIBUTES object;
    InitializeObjectAttributes(&object, &text, OBJ_CASE_INSENSITIVE, folder, nullptr);
    return NtCreateFile(
        &handle, access | SYNCHRONIZE, &object, &io, nullptr, attributes, share, disposition,
        options | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
  };
  IO_STATUS_BLOCK io{};
  HANDLE handle = nullptr;
  NTSTATUS status = create(name, handle, io);
  if (status == STATUS_OBJECT_NAME_INVALID) {
    if (const auto other = WineOpenableName(folder, name)) status = create(*other, handle, io);
  }
  if (!NT_SUCCESS(status)) {
    out.error = RtlNtStatusToDosError(status);
    out.isFolder = status == STATUS_FILE_IS_A_DIRECTORY;
    out.notAFolder = status == STATUS_NOT_A_DIRECTORY;
    return out;
  }
  if (!IsOwnEntry(folder, handle, name, folderName, &out.wineName) ||
      !IsFolderOfItsOwn(folder, handle, options)) {
    CloseHandle(handle);
    out.error = ERROR_ACCESS_DENIED;
    out.hostLink = true;
    return out;
  }
  out.handle.Reset(handle);
  out.created = io.Information == FILE_CREATED;
  return out;
}

OpenedFolder OpenFolder(const std::wstring& dir, ACCESS_MASK access, ULONG share,
                        DirAnchors* anchors) {
  OpenedFolder out;
  std::wstring path = dir;
  if (path.empty() || path.back() != L'\\') path.push_back(L'\\');
  const size_t rootLength = RootLength(path);
  if (rootLength == 0) {
    out.error = err::kPathNotFound;
    return out;
  }
  std::vector<std::pair<size_t, size_t>> parts;  // offset and length of each component
  for (size_t at = rootLength; at < path.size();) {
    const size_t slash = path.find(L'\\', at);
    if (slash > at) parts.emplace_back(at, slash - at);
    at = slash + 1;
  }
  auto upTo = [&](size_t i) { return path.substr(0, parts[i].first + parts[i].second); };

  // The deepest held folder above `dir` to start from; those not above it are let go, as a
  // depth-first walk leaves them.
  size_t first = 0;
  HANDLE from = nullptr;
  const std::wstring* fromName = nullptr;
  if (anchors != nullptr) {
    const DirAnchors::Anchor* held = anchors->Deepest([&](const std::wstring& anchor) {
      const auto i = std::find_if(parts.begin(), parts.end(), [&](const auto& part) {
        return part.first + part.second == anchor.size();
      });
      // Only a folder above the last component: the last is opened for what the caller wants.
      if (i != parts.end() && i + 1 != parts.end() && path.compare(0, anchor.size(), anchor) == 0) {
        first = static_cast<size_t>(i - parts.begin()) + 1;
        return true;
      }
      return false;
    });
    if (held != nullptr) {
      from = held->handle.Get();
      fromName = &held->wineName;
    }
  }
  UniqueHandle current;
  std::wstring currentName;
  if (from == nullptr) {
    const std::wstring root = path.substr(0, rootLength);
    current.Reset(CreateFileW(root.c_str(), parts.empty() ? access | kWalkAccess : kWalkAccess,
                              parts.empty() ? share : kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!current.Valid()) {
      out.error = NumberForError(GetLastError(), true);
      return out;
    }
    from = current.Get();
  }
  // Wine opens a name below a held folder by the folder's path as it was when the folder was
  // opened: a folder above it swapped for a link since then leads elsewhere, which the name of
  // what is reached tells (OpenBelow), so no folder above is asked again.
  for (size_t i = first; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    const std::wstring_view name(path.data() + parts[i].first, parts[i].second);
    OpenedFolder next = OpenStep(from, name, last ? access : 0, last ? share : kShareAll, fromName);
    if (next.isLink && !last) {
      out.error = err::kPathFileAccessError;
      return out;
    }
    if (last || !next.handle.Valid()) return next;
    if (anchors != nullptr) {
      const DirAnchors::Anchor& held =
          anchors->Hold(upTo(i), std::move(next.handle), std::move(next.wineName));
      from = held.handle.Get();
      fromName = &held.wineName;
    } else {
      current = std::move(next.handle);
      currentName = std::move(next.wineName);
      from = current.Get();
      fromName = &currentName;
    }
  }
  out.handle = std::move(current);
  return out;
}

OpenedFolder OpenFolderBelow(HANDLE parent, std::wstring_view name, ACCESS_MASK access, ULONG share,
                             const std::wstring* parentName) {
  return OpenStep(parent, name, access, share, parentName);
}

EntryInFolder OpenFolderOf(const std::string& path, ACCESS_MASK access) {
  EntryInFolder out;
  out.wide = WidePathOrThrow(path);
  const size_t slash = out.wide.rfind(L'\\');
  // A path that ends in a separator names no entry, and the callers need one to work on below the
  // folder.
  if (slash == std::wstring::npos || slash + 1 == out.wide.size()) {
    throw FileError(err::kPathFileAccessError, path);
  }
  out.name = out.wide.substr(slash + 1);
  OpenedFolder folder = OpenFolder(out.wide.substr(0, slash + 1), access, kShareAll);
  if (folder.isLink) throw FileError(err::kPathFileAccessError, path);
  if (folder.error != 0) throw FileError(folder.error, path);
  out.folder = std::move(folder.handle);
  return out;
}

DWORD MarkForDeletion(HANDLE entry) {
  if (RefusesToChange()) return kRefusedUnderWine;
  FILE_DISPOSITION_INFORMATION info{};
  info.DoDeleteFile = TRUE;
  IO_STATUS_BLOCK io{};
  const NTSTATUS status =
      NtSetInformationFile(entry, &io, &info, sizeof info, FileDispositionInformation);
  return NT_SUCCESS(status) ? 0 : RtlNtStatusToDosError(status);
}

DWORD RenameInto(HANDLE entry, HANDLE folder, std::wstring_view name, bool replace) {
  if (RefusesToChange()) return kRefusedUnderWine;
  if (name.empty() || name.find(L'\\') != std::wstring_view::npos) return ERROR_INVALID_NAME;
  const size_t bytes = name.size() * sizeof(wchar_t);
  const size_t size = std::max(sizeof(FILE_RENAME_INFORMATION),
                               offsetof(FILE_RENAME_INFORMATION, FileName) + bytes);
  std::vector<std::max_align_t> storage(size / sizeof(std::max_align_t) + 1);
  auto* info = reinterpret_cast<FILE_RENAME_INFORMATION*>(storage.data());
  info->ReplaceIfExists = replace ? TRUE : FALSE;
  info->RootDirectory = folder;
  info->FileNameLength = static_cast<ULONG>(bytes);
  std::memcpy(info->FileName, name.data(), bytes);
  IO_STATUS_BLOCK io{};
  const NTSTATUS status =
      NtSetInformationFile(entry, &io, info, static_cast<ULONG>(size), FileRenameInformation);
  return NT_SUCCESS(status) ? 0 : RtlNtStatusToDosError(status);
}

}  // namespace sw::win32
