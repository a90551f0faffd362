// The system's status codes come from <ntstatus.h>; <windows.h> must not define its few first.
#define WIN32_NO_STATUS
#include <windows.h>
#undef WIN32_NO_STATUS
#include <ntstatus.h>
#include <winternl.h>

#include "platform/win32/NtApi.h"

#include "platform/win32/NewerFunction.h"

#include <cstddef>
#include <memory>

// Not declared by the toolchain's headers; in ntdll since Windows NT.
extern "C" NTSTATUS NTAPI NtQueryDirectoryFile(HANDLE file, HANDLE event, PVOID apcRoutine,
                                               PVOID apcContext, PIO_STATUS_BLOCK io, PVOID buffer,
                                               ULONG length, FILE_INFORMATION_CLASS infoClass,
                                               BOOLEAN singleEntry, PUNICODE_STRING mask,
                                               BOOLEAN restart);
extern "C" WCHAR NTAPI RtlUpcaseUnicodeChar(WCHAR c);

namespace sw::win32 {

namespace {

FILETIME ToFiletime(const LARGE_INTEGER& t) {
  return FILETIME{t.LowPart, static_cast<DWORD>(t.HighPart)};
}

// Passes a failed status on as the thread's last error, so that callers of the bool functions here
// can use GetLastError() as after a Win32 call; a success leaves the last error as it was.
bool Succeeded(NTSTATUS status) {
  if (NT_SUCCESS(status)) return true;
  SetLastError(RtlNtStatusToDosError(status));
  return false;
}

}  // namespace

std::wstring ObjectNameOf(HANDLE handle) {
  // The system puts the name's text behind the structure in the same buffer. Its length is a
  // 16-bit count of bytes, so 65536 bytes more hold any name; max_align_t elements keep the
  // structure aligned, and the + 1 makes up for the division rounding down.
  constexpr ULONG kBytes = sizeof(OBJECT_NAME_INFORMATION) + 65536;
  const auto storage =
      std::make_unique_for_overwrite<std::max_align_t[]>(kBytes / sizeof(std::max_align_t) + 1);
  ULONG returned = 0;
  if (!NT_SUCCESS(NtQueryObject(handle, ObjectNameInformation, storage.get(), kBytes, &returned))) {
    return {};
  }
  const auto* info = reinterpret_cast<const OBJECT_NAME_INFORMATION*>(storage.get());
  return std::wstring(info->Name.Buffer, info->Name.Length / sizeof(wchar_t));
}

namespace {

// The character after the prefix must be a '\' or the end: "\Device\HarddiskVolume1" is 23
// characters, and in "\Device\HarddiskVolume10\dir" the next one is '0', so volume 10 is not taken
// for volume 1.
bool StartsWithFolder(std::wstring_view path, std::wstring_view folder) {
  return path.size() >= folder.size() && SameNameNoCase(path.substr(0, folder.size()), folder) &&
         (path.size() == folder.size() || path[folder.size()] == L'\\');
}

// "\Device\HarddiskVolume2\dir" as "\\?\C:\dir"; a network path as "\\?\UNC\server\share\dir";
// Wine's "\??\Z:\dir" as "\\?\Z:\dir".
std::wstring DosPathOfObject(const std::wstring& object) {
  constexpr std::wstring_view kDosDevices = L"\\??\\";
  if (object.rfind(kDosDevices, 0) == 0) return L"\\\\?\\" + object.substr(kDosDevices.size());
  for (const std::wstring_view redirector : {L"\\Device\\Mup", L"\\Device\\LanmanRedirector"}) {
    // The rest that is kept begins with '\', so "\Device\Mup\server\share" becomes
    // "\\?\UNC\server\share"; a bare redirector names no share and goes on to the drive letters.
    if (StartsWithFolder(object, redirector) && object.size() > redirector.size()) {
      return L"\\\\?\\UNC" + object.substr(redirector.size());
    }
  }
  wchar_t drive[] = L"A:";
  std::wstring device(MAX_PATH, L'\0');
  for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
    drive[0] = letter;
    const DWORD got = QueryDosDeviceW(drive, device.data(), static_cast<DWORD>(device.size()));
    if (got == 0) continue;
    // The first of the zero-ended names is the device the letter stands for now.
    const std::wstring_view target(device.c_str());
    if (!target.empty() && StartsWithFolder(object, target)) {
      std::wstring path = L"\\\\?\\" + std::wstring(drive) + object.substr(target.size());
      // Six characters, as in "\\?\C:", mean that the object was the volume itself; the '\' makes
      // the path name its root directory instead of the volume device.
      if (path.size() == 6) path += L'\\';
      return path;
    }
  }
  return {};
}

}  // namespace

bool QueryBasic(HANDLE handle, BasicInfo& out) {
  FILE_BASIC_INFORMATION info{};
  IO_STATUS_BLOCK io{};
  if (!Succeeded(NtQueryInformationFile(handle, &io, &info, sizeof info, FileBasicInformation))) {
    return false;
  }
  out.creation = ToFiletime(info.CreationTime);
  out.lastAccess = ToFiletime(info.LastAccessTime);
  out.lastWrite = ToFiletime(info.LastWriteTime);
  out.attributes = info.FileAttributes;
  return true;
}

// Zero attributes count as no change too, so clearing all of them takes FILE_ATTRIBUTE_NORMAL. The
// handle needs FILE_WRITE_ATTRIBUTES.
bool SetAttributes(HANDLE handle, DWORD attributes) {
  FILE_BASIC_INFORMATION info{};  // times of zero stay as they are
  info.FileAttributes = attributes;
  IO_STATUS_BLOCK io{};
  return Succeeded(NtSetInformationFile(handle, &io, &info, sizeof info, FileBasicInformation));
}

bool QueryStandard(HANDLE handle, StandardInfo& out) {
  FILE_STANDARD_INFORMATION info{};
  IO_STATUS_BLOCK io{};
  if (!Succeeded(
          NtQueryInformationFile(handle, &io, &info, sizeof info, FileStandardInformation))) {
    return false;
  }
  out.endOfFile = static_cast<std::uint64_t>(info.EndOfFile.QuadPart);
  out.directory = info.Directory != FALSE;
  return true;
}

// Gives the error as its result, not through GetLastError(). The place in the listing belongs to
// the handle: pass `restart` as true on the first call, then false until ERROR_NO_MORE_FILES, as
// ListInto does.
DWORD ReadFolder(HANDLE folder, void* buffer, ULONG bytes, bool restart) {
  IO_STATUS_BLOCK io{};
  const NTSTATUS status =
      NtQueryDirectoryFile(folder, nullptr, nullptr, nullptr, &io, buffer, bytes,
                           FileIdBothDirectoryInformation, FALSE, nullptr, restart ? TRUE : FALSE);
  if (status == STATUS_NO_MORE_FILES) return ERROR_NO_MORE_FILES;
  return NT_SUCCESS(status) ? 0 : RtlNtStatusToDosError(status);
}

DWORD ReadFolderEntry(HANDLE folder, std::wstring_view only, void* buffer, ULONG bytes) {
  UNICODE_STRING mask;
  mask.Buffer = const_cast<PWSTR>(only.data());
  // Length counts bytes in 16 bits, so the name must stay below 32768 characters; it needs no
  // ending zero.
  mask.Length = mask.MaximumLength = static_cast<USHORT>(only.size() * sizeof(wchar_t));
  IO_STATUS_BLOCK io{};
  const NTSTATUS status =
      NtQueryDirectoryFile(folder, nullptr, nullptr, nullptr, &io, buffer, bytes,
                           FileIdBothDirectoryInformation, TRUE, &mask, TRUE);
  // A mask that matches nothing can end with either status; both mean that the name is not there.
  if (status == STATUS_NO_MORE_FILES || status == STATUS_NO_SUCH_FILE) return ERROR_FILE_NOT_FOUND;
  return NT_SUCCESS(status) ? 0 : RtlNtStatusToDosError(status);
}

// Compares one UTF-16 unit at a time by the system's own upper-case table, whatever the user's
// locale; a differing length decides at once.
bool SameNameNoCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && RtlUpcaseUnicodeChar(a[i]) != RtlUpcaseUnicodeChar(b[i])) return false;
  }
  return true;
}

std::wstring FinalPathOf(HANDLE handle) {
  using FinalPathFn = DWORD(WINAPI*)(HANDLE, LPWSTR, DWORD, DWORD);
  static const NewerFunction<FinalPathFn> systemFinalPath(L"kernel32.dll",
                                                          "GetFinalPathNameByHandleW");
  if (const FinalPathFn finalPath = systemFinalPath.Get()) {
    constexpr DWORD kNormalizedDos = 0;  // FILE_NAME_NORMALIZED | VOLUME_NAME_DOS
    std::wstring path(32768, L'\0');
    const DWORD length =
        finalPath(handle, path.data(), static_cast<DWORD>(path.size()), kNormalizedDos);
    // On success the length leaves out the ending zero; a buffer too small gives the size needed,
    // which is at least path.size(), and 0 is a failure.
    if (length == 0 || length >= path.size()) return {};
    path.resize(length);
    return path;
  }
  const std::wstring object = ObjectNameOf(handle);
  return object.empty() ? std::wstring() : DosPathOfObject(object);
}

}  // namespace sw::win32
