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

// Wine finds a name below a handle through that handle's own folder, but says what it found by a
// path it worked out when the handle was opened, and removes and renames by such paths. The
// questions below ask the folders themselves, which no rename of a path can answer for them.

// Which file an open handle reaches: its index on its volume.
struct FileIdentity {
  ULONGLONG index = 0;
  bool valid = false;  // false when it could not be had
  bool operator==(const FileIdentity&) const = default;
};
FileIdentity IdentityOf(HANDLE handle);

// Under Wine, whether the folder `child`, opened by a name from the open folder `parent`, is a
// folder of `parent` itself: its own ".." is `parent`, so it is not a host link's target or a
// folder reached through one. Always true elsewhere.
bool IsChildFolder(HANDLE parent, HANDLE child);

// Under Wine, whether the open file `file` is an entry of the open folder `folder` itself, not what
// a host link of the folder leads to: Wine finds its file index among the folder's entries without
// following links. Always true elsewhere.
bool IsEntryOfFolder(HANDLE folder, HANDLE file);

// Under Wine, whether the path by which Wine names the open entry `entry` (and would remove or
// rename it) still leads to that entry now; also true for a path that holds a character Windows
// refuses in a name, which cannot be opened. Always true elsewhere.
bool StillAtItsName(HANDLE entry);

// Under Wine, whether the entry `name` of the open folder `folder` is still the file `was`: a
// removal that Wine, finding the file's path no longer led to it, did not do. False elsewhere.
bool IsStillIn(HANDLE folder, std::wstring_view name, const FileIdentity& was);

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
