#include "platform/win32/SafeOpen.h"

#include <aclapi.h>

#include "platform/common/ErrorTexts.h"
#include "platform/win32/WinErrors.h"

namespace sw::win32 {

namespace {

constexpr DWORD kOpenFlags = FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN;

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

[[noreturn]] void ThrowOpenError(DWORD error, const std::wstring& wide, const std::string& path) {
  DWORD attributes;
  // Denied because it is a directory: not a file to open at all.
  if (error == ERROR_ACCESS_DENIED && AttributesOf(wide, attributes) && !IsRegular(attributes)) {
    throw FileError(err::kPathFileAccessError, path);
  }
  ThrowError(error, path);
}

}  // namespace

OpenedFile OpenForReading(const std::wstring& wide, const std::string& path) {
  DWORD attributes;
  if (AttributesOf(wide, attributes) && !IsRegular(attributes)) {
    throw FileError(err::kPathFileAccessError, path);
  }
  OpenedFile file;
  file.handle.Reset(CreateFileW(wide.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, kOpenFlags, nullptr));
  if (!file.handle.Valid()) ThrowOpenError(GetLastError(), wide, path);
  ConfirmRegular(file.handle.Get(), path, file.id);
  return file;
}

OpenedFile OpenForWriting(const std::wstring& wide, const std::string& path,
                          const FileId* notSameAs) {
  DWORD attributes;
  if (AttributesOf(wide, attributes) && !IsRegular(attributes)) {
    throw FileError(err::kPathFileAccessError, path);
  }
  OpenedFile file;
  file.handle.Reset(CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | kOpenFlags, nullptr));
  if (!file.handle.Valid()) ThrowOpenError(GetLastError(), wide, path);
  file.created = GetLastError() != ERROR_ALREADY_EXISTS;
  DWORD links = 1;
  ConfirmRegular(file.handle.Get(), path, file.id, &links);
  if (notSameAs != nullptr && file.id == *notSameAs) {
    throw FileError(err::kPathFileAccessError, path);
  }
  if (links > 1) {
    // The file has other names (perhaps the file being read, or one outside the tree): written
    // in place it would change under all of them. This name gets a new file.
    file.handle.Reset();
    if (!DeleteFileW(wide.c_str())) ThrowLastError(path);
    file.handle.Reset(CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                  nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL | kOpenFlags,
                                  nullptr));
    if (!file.handle.Valid()) ThrowOpenError(GetLastError(), wide, path);
    file.created = true;
    ConfirmRegular(file.handle.Get(), path, file.id);
    return file;
  }
  // Emptied only now that it is known to be a regular file of its own.
  if (!SetEndOfFile(file.handle.Get())) ThrowLastError(path);
  return file;
}

bool KeepOwnAccessList(HANDLE from, std::wstring to) {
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
    kept = SetNamedSecurityInfoW(to.data(), SE_FILE_OBJECT,
                                 DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                 nullptr, nullptr, dacl, nullptr) == ERROR_SUCCESS;
  }
  LocalFree(descriptor);
  return kept;
}

}  // namespace sw::win32
