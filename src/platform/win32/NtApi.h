#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

// What Windows Vista added to kernel32 for open handles, over the native calls of ntdll that
// every Windows since NT has, so that the program starts on Windows XP. Each call fails as the
// kernel32 one would: false, with the Windows error in GetLastError().
namespace sw::win32 {

// An open file's or folder's times and attributes.
struct BasicInfo {
  FILETIME creation{};
  FILETIME lastAccess{};
  FILETIME lastWrite{};
  DWORD attributes = 0;
};
bool QueryBasic(HANDLE handle, BasicInfo& out);

// Sets the attributes of an open file, its times as they are.
bool SetAttributes(HANDLE handle, DWORD attributes);

struct StandardInfo {
  std::uint64_t endOfFile = 0;
  bool directory = false;
};
bool QueryStandard(HANDLE handle, StandardInfo& out);

// Reads the next entries of an open folder (from its first with `restart`) into `buffer` as
// FILE_ID_BOTH_DIR_INFORMATION records of <winternl.h>: 0, ERROR_NO_MORE_FILES when none are
// left, or another Windows error.
DWORD ReadFolder(HANDLE folder, void* buffer, ULONG bytes, bool restart);

// Reads the one entry of a folder opened for this call alone that the name `only` (no wildcard)
// stands for, as ReadFolder reads entries: 0, or a Windows error (ERROR_FILE_NOT_FOUND when
// there is none). The mask a folder handle is read with is fixed by its first read.
DWORD ReadFolderEntry(HANDLE folder, std::wstring_view only, void* buffer, ULONG bytes);

// Equal without regard to case, by the system's own upper-case table and code unit by code unit
// (no locale), as the file system compares names.
bool SameNameNoCase(std::wstring_view a, std::wstring_view b);

// The handle's name as the object manager holds it ("\??\Z:\dir\name" under Wine,
// "\Device\HarddiskVolume2\dir" on Windows); empty when it cannot be had.
std::wstring ObjectNameOf(HANDLE handle);

// The path of an open folder as the system sees it, links in it resolved, in the long form
// ("\\?\C:\dir", "\\?\UNC\server\share\dir"); empty when it cannot be told.
// GetFinalPathNameByHandleW where the system has it (Vista and later), else the handle's
// object name with its device replaced by the drive letter that stands for it.
std::wstring FinalPathOf(HANDLE handle);

}  // namespace sw::win32
