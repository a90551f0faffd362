#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/DirAnchors.h"
#include "platform/win32/UniqueHandle.h"

namespace sw::win32 {

// Others may read, write, rename and delete while the handle is open.
inline constexpr ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// True in a Windows process that Wine runs (its ntdll says so).
bool UnderWine();

// Under Wine the server removes a file, and renames one, by the whole path it stored for it, a few
// microseconds after the program's last look: a host process that swaps a folder above for a link
// in that moment makes Wine act on the same name where the link leads, and no check can close
// that. So under Wine no file is deleted, renamed or made, unless the user has said that nothing
// else changes the tree while the program runs (SCRUBWARDEN_WINE_TRUST_TREE=1, read once, at the
// first call). Always false on Windows.
bool RefusesToChange();

// What MarkForDeletion and RenameInto return when RefusesToChange(): a Windows error that stands
// for the run-time error 75.
inline constexpr DWORD kRefusedUnderWine = ERROR_NOT_SUPPORTED;

// Under Wine, whose handle on a host system's link is the link's target, whether the entry `name`
// of the open folder `folder` is a link by its attributes, asked relative to the folder's handle:
// no path above it is looked up again, so a folder exchanged above it meanwhile is not looked
// into. Always false elsewhere, where handles tell.
bool NameIsLinkUnderWine(HANDLE folder, std::wstring_view name);

// A folder opened by OpenFolder.
struct OpenedFolder {
  UniqueHandle handle;    // valid when the folder was opened
  long error = 0;         // else the run-time error number: 76 when a folder on the way is missing
                          // or is a file, 75 when one above the last is a reparse point
  bool isLink = false;    // the folder itself is a reparse point; it was not opened
  std::wstring wineName;  // under Wine, the opened folder's name as checked (see IsOwnEntry)
};

// Opens the folder `dir` (a path in the \\?\ form of ToWidePath, with or without its final '\')
// from its volume's root, each component by name relative to its parent's open handle, never
// through a reparse point (the folder the user chose was resolved once by ResolveFolder, so none
// is expected below a drive's root). Windows finds each name without regard to case. The folder
// is opened with `access` and `share`; the folders above it while the walk lasts allow others to
// read, write and delete. Under Wine, whose handles on a host system's link are the link's target,
// each component is also asked whether it is a link (NameIsLinkUnderWine), what each open reaches
// must bear the name of the entry opened (so a folder above, swapped for a link since it was
// opened, is caught there) and each folder opened must have its parent as its own ".."
// (IsChildFolder); a mount point of the host system is a folder. With `anchors`, the walk starts
// from the deepest held folder above `dir` and holds the folders it opens on the way, with their
// names as checked.
OpenedFolder OpenFolder(const std::wstring& dir, ACCESS_MASK access, ULONG share,
                        DirAnchors* anchors = nullptr);

// Opens the folder `name` below the open folder `parent` as OpenFolder opens the last component
// of a path: with `access` and `share`, never through a reparse point (isLink then); `parentName`,
// when given, the parent's name as checked when it was opened.
OpenedFolder OpenFolderBelow(HANDLE parent, std::wstring_view name, ACCESS_MASK access, ULONG share,
                             const std::wstring* parentName = nullptr);

// An entry opened by OpenBelow.
struct OpenedEntry {
  UniqueHandle handle;      // valid when it was opened
  DWORD error = 0;          // else the Windows error code
  bool isFolder = false;    // refused: a folder where FILE_NON_DIRECTORY_FILE was asked
  bool notAFolder = false;  // refused: not a folder where FILE_DIRECTORY_FILE was asked
  bool created = false;
  bool hostLink = false;  // refused: under Wine, what a host link of that name leads to
  std::wstring wineName;  // under Wine, the entry's name as checked (see IsOwnEntry)
};

// Opens the entry `name` of the open folder `folder` relative to its handle, never through a
// reparse point at its end: the entry itself is opened. `disposition` and `options` are those of
// NtCreateFile (FILE_OPEN, FILE_OPEN_IF, FILE_CREATE; FILE_NON_DIRECTORY_FILE, ...); the handle
// is synchronous. Under Wine, a name that Windows cannot hold opens by the other name Wine gives
// it, and a handle that is not the entry itself (a host link's target) is closed again;
// `folderName`, when given, is the folder's name as checked when it was opened.
OpenedEntry OpenBelow(HANDLE folder, std::wstring_view name, ACCESS_MASK access, ULONG share,
                      ULONG disposition, ULONG options, ULONG attributes = 0,
                      const std::wstring* folderName = nullptr);

// A file path's folder, open, and the entry's name there.
struct EntryInFolder {
  UniqueHandle folder;
  std::wstring name;  // the last component, as given
  std::wstring wide;  // the whole path in the \\?\ form (for the questions Wine needs by path)
};

// Opens the folder of the file path `path` with OpenFolder. Raises the run-time error naming
// `path`: 52 or 75 for a path that does not convert, 76 when a folder is missing, 75 when the
// folder is, or lies below, a reparse point.
EntryInFolder OpenFolderOf(const std::string& path, ACCESS_MASK access = FILE_READ_ATTRIBUTES);

// Marks the open entry for deletion (it goes when its last handle closes): the entry itself,
// never what a link leads to. 0, else the Windows error code (ERROR_DIR_NOT_EMPTY for a folder
// with something in it, kRefusedUnderWine).
DWORD MarkForDeletion(HANDLE entry);

// Gives the open entry `entry` the name `name` in the open folder `folder`, replacing an entry of
// that name when `replace`. 0, else the Windows error code (kRefusedUnderWine).
DWORD RenameInto(HANDLE entry, HANDLE folder, std::wstring_view name, bool replace);

}  // namespace sw::win32
