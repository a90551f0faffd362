#include "platform/win32/SafeOpen.h"

#include <aclapi.h>

#include "platform/common/ErrorTexts.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Listing.h"
#include "platform/win32/PathWalk.h"
#include "platform/win32/WineEntries.h"

namespace sw::win32 {

namespace {

constexpr ACCESS_MASK kWriteAccess = GENERIC_READ | GENERIC_WRITE;
// Also asked for where it may be granted: the access list of a new copy is set through it.
constexpr ACCESS_MASK kAccessListAccess = READ_CONTROL | WRITE_DAC;

// What stands at the path, when anything does: its attributes, never those of a link's target.
bool AttributesOf(const std::wstring& wide, DWORD& attributes) {
  attributes = GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES;
}

bool IsRegular(DWORD attributes) {
  return (attributes &
          (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) == 0;
}

// The open handle is a regular file on a disk; its identity goes to `id`.
void ConfirmRegular(HANDLE handle, const std::string& path, FileId& id, DWORD* links = nullptr) {
  if (GetFileType(handle) != FILE_TYPE_DISK) throw FileError(err::kPathFileAccessError, path);
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) ThrowLastError(path);
  if (!IsRegular(info.dwFileAttributes)) throw FileError(err::kPathFileAccessError, path);
  id = FileId{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
  if (links != nullptr) *links = info.nNumberOfLinks;
}

[[noreturn]] void ThrowOpenError(const OpenedEntry& entry, const std::wstring& wide,
                                 const std::string& path) {
  if (entry.isFolder || entry.hostLink) throw FileError(err::kPathFileAccessError, path);
  DWORD attributes;
  // Denied because it is a directory: not a file to open at all.
  if (entry.error == ERROR_ACCESS_DENIED && AttributesOf(wide, attributes) &&
      !IsRegular(attributes)) {
    throw FileError(err::kPathFileAccessError, path);
  }
  ThrowError(entry.error, path);
}

OpenedEntry OpenToWrite(HANDLE folder, std::wstring_view name, ULONG disposition) {
  constexpr ULONG kOptions = FILE_NON_DIRECTORY_FILE | FILE_SEQUENTIAL_ONLY;
  // Wine would make the file that a dangling host link of that name leads to (it lists no such
  // link, so none is seen): a file is made only where nothing at all has the name.
  if (disposition == FILE_OPEN_IF && UnderWine()) {
    OpenedEntry existing = OpenToWrite(folder, name, FILE_OPEN);
    if (existing.error != ERROR_FILE_NOT_FOUND) return existing;
    OpenedEntry made = OpenToWrite(folder, name, FILE_CREATE);
    // Neither to open nor to make: a dangling host link holds the name.
    if (made.error == ERROR_ALREADY_EXISTS || made.error == ERROR_FILE_EXISTS) made.hostLink = true;
    return made;
  }
  OpenedEntry entry = OpenBelow(folder, name, kWriteAccess | kAccessListAccess, FILE_SHARE_READ,
                                disposition, kOptions, FILE_ATTRIBUTE_NORMAL);
  if (entry.error == ERROR_ACCESS_DENIED) {
    entry = OpenBelow(folder, name, kWriteAccess, FILE_SHARE_READ, disposition, kOptions,
                      FILE_ATTRIBUTE_NORMAL);
  }
  return entry;
}

}  // namespace

OpenedFile OpenForReading(const std::string& path) {
  const EntryInFolder at = OpenFolderOf(path);
  DWORD attributes;
  if (AttributesOf(at.wide, attributes) && !IsRegular(attributes)) {
    throw FileError(err::kPathFileAccessError, path);
  }
  OpenedEntry entry = OpenBelow(at.folder.Get(), at.name, GENERIC_READ, kShareAll, FILE_OPEN,
                                FILE_NON_DIRECTORY_FILE | FILE_SEQUENTIAL_ONLY);
  if (!entry.handle.Valid()) ThrowOpenError(entry, at.wide, path);
  // Under Wine, what a host link put there for a moment leads to is read no further.
  if (!IsEntryOfFolder(at.folder.Get(), entry.handle.Get())) {
    throw FileError(err::kPathFileAccessError, path);
  }
  OpenedFile file;
  file.handle = std::move(entry.handle);
  ConfirmRegular(file.handle.Get(), path, file.id);
  return file;
}

OpenedFile OpenForWriting(const std::string& path, const FileId* notSameAs) {
  // A file made here could only go again through Wine's removal by path.
  if (RefusesToChange()) throw FileError(err::kPathFileAccessError, path);
  const EntryInFolder at = OpenFolderOf(path);
  DWORD attributes;
  const bool exists = AttributesOf(at.wide, attributes);
  if (exists && !IsRegular(attributes)) throw FileError(err::kPathFileAccessError, path);
  OpenedFile file;
  file.name = exists ? ListedName(path, at.name) : at.name;
  OpenedEntry entry = OpenToWrite(at.folder.Get(), file.name, FILE_OPEN_IF);
  if (!entry.handle.Valid()) ThrowOpenError(entry, at.wide, path);
  if (!IsEntryOfFolder(at.folder.Get(), entry.handle.Get())) {
    throw FileError(err::kPathFileAccessError, path);
  }
  file.handle = std::move(entry.handle);
  file.created = entry.created;
  DWORD links = 1;
  ConfirmRegular(file.handle.Get(), path, file.id, &links);
  if (notSameAs != nullptr && file.id == *notSameAs) {
    throw FileError(err::kPathFileAccessError, path);
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.handle.Get(), &size)) ThrowLastError(path);
  // A file with other names (perhaps the file being read, or one outside the tree) would change
  // under all of them if written in place. One with content is not emptied in place either: under
  // Wine some drivers of the host take the truncate as done and keep the old bytes (fusefat),
  // where a new file is written right everywhere. In both cases this name gets a new file, spelt
  // as the old one.
  if (links > 1 || size.QuadPart != 0) {
    file.handle.Reset();
    OpenedEntry old = OpenBelow(at.folder.Get(), file.name, DELETE | FILE_READ_ATTRIBUTES,
                                kShareAll, FILE_OPEN, FILE_NON_DIRECTORY_FILE);
    if (!old.handle.Valid()) ThrowOpenError(old, at.wide, path);
    FileId oldId;
    ConfirmRegular(old.handle.Get(), path, oldId);
    // Replaced meanwhile: not the file looked at, so not one to delete.
    if (!(oldId == file.id)) throw FileError(err::kPathFileAccessError, path);
    if (const DWORD error = MarkForDeletion(old.handle.Get()); error != 0) ThrowError(error, path);
    // The name is free once the last handle on the marked file is closed.
    if (!old.handle.Close()) ThrowLastError(path);
    entry = OpenToWrite(at.folder.Get(), file.name, FILE_CREATE);
    if (!entry.handle.Valid()) ThrowOpenError(entry, at.wide, path);
    file.handle = std::move(entry.handle);
    file.created = true;
    ConfirmRegular(file.handle.Get(), path, file.id);
  }
  return file;
}

std::wstring ListedName(const std::string& path, const std::wstring& given) {
  try {
    const PathMatches matches = MatchPath(path, false);
    if (matches.error == 0 && !matches.entries.empty()) return matches.entries.front().wide;
  } catch (const RunTimeError&) {
    // A stored name that does not convert: not the one looked for.
  }
  return given;
}

bool KeepOwnAccessList(HANDLE from, HANDLE to) {
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(from, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                      nullptr, &descriptor) != ERROR_SUCCESS) {
    return true;  // nothing known to keep
  }
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  const bool own = GetSecurityDescriptorControl(descriptor, &control, &revision) &&
                   (control & SE_DACL_PROTECTED) != 0 && dacl != nullptr;
  bool kept = true;
  if (own) {
    kept = SetSecurityInfo(to, SE_FILE_OBJECT,
                           DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                           nullptr, dacl, nullptr) == ERROR_SUCCESS;
  }
  LocalFree(descriptor);
  return kept;
}

}  // namespace sw::win32
