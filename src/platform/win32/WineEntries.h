#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace sw::win32 {

// Wine (8 and older) opens a symbolic link of the host system as what it leads to, whatever
// options are given, and reports its attributes as those of the target (a link to a file is a
// plain file; a dangling one is not listed at all). What a handle names does not lie: a handle
// opened as an entry of a folder and naming anything else is a host link, or something that
// cannot be told from one.

// Under Wine, whether `entry`, opened by the name `name` from the open folder `folder`, is that
// entry itself and not what a host link of that name leads to. Each handle's name is asked of
// the system; when a name cannot be had, or the folder holds names that differ only in case so
// that the entry cannot be told, it is not. Wine names a folder that is the root of a drive
// letter by that drive ("\??\Y:\") however it was reached: such a folder is the entry itself
// when the folder's own listing shows a folder, not a link, of that name with the handle's file
// id. Always true elsewhere.
// Wine's answer for a name costs it a look at every folder of the path: `folderName`, when given,
// is the folder's name as checked before, and `entryName` receives the entry's, so that a walk
// asks once for each folder.
bool IsOwnEntry(HANDLE folder, HANDLE entry, std::wstring_view name,
                const std::wstring* folderName = nullptr, std::wstring* entryName = nullptr);

// Under Wine, whether the open folder `entry`, known to be the entry itself (IsOwnEntry), is a
// mount point of the host system: Wine gives it the attributes of a reparse point (a mount point's
// tag), though it is a folder to enter like any other. Always false elsewhere, where a reparse
// point is a junction or a link.
bool IsWineMountPoint(HANDLE entry);

// Under Wine, the name of Wine's making by which the entry `name` of the open folder `folder`
// opens, when `name` itself holds characters that Windows refuses in a name (a host folder called
// "a*b"); none when there is no such entry or it has no other name.
std::optional<std::wstring> WineOpenableName(HANDLE folder, std::wstring_view name);

}  // namespace sw::win32
