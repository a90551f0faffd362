#pragma once

#include <windows.h>

#include <string>

#include "platform/win32/UniqueHandle.h"

namespace sw::win32 {

// Identity of an open file: the volume and the file's index on it.
struct FileId {
  DWORD volume = 0;
  DWORD indexHigh = 0;
  DWORD indexLow = 0;
  bool operator==(const FileId&) const = default;
};

struct OpenedFile {
  UniqueHandle handle;
  FileId id;
  bool created = false;  // OpenForWriting: no file of that name was there
  // OpenForWriting: the entry's name in the spelling it was opened by, the folder's own for a file
  // that was there. Under Wine some drivers of the host number a file anew for each spelling it
  // is looked up by (fusefat, exfat-fuse), so it is looked at again by this name only.
  std::wstring name;
};

// Opens an existing regular file for reading, relative to its folder's handle (OpenFolderOf: no
// reparse point followed on the way). A missing file raises 53 (76 for a missing directory); a
// reparse point, directory or device raises 75 (never followed, never waited on), as does a folder
// on the way that is a reparse point. Errors name `path`.
OpenedFile OpenForReading(const std::string& path);

// Opens a file for writing and empties it, creating it when it does not exist, relative to its
// folder's handle as OpenForReading. An existing file is opened by the spelling its folder lists.
// One with content or with other names (hard links) is not written through: this name gets a new
// file, spelt as the old one, and the other names keep their content. An existing
// entry that is not a regular file raises 75, as does the file `notSameAs` when given (a copy
// onto its own source), and so does every call while RefusesToChange(), before anything is
// made. A new file's handle may also set its access list. Errors name `path`.
OpenedFile OpenForWriting(const std::string& path, const FileId* notSameAs = nullptr);

// The name the folder of the file path `path` lists for its last component: that spelling when it
// is listed, else the first entry equal to it without regard to case; `given` when there is none.
std::wstring ListedName(const std::string& path, const std::wstring& given);

// Gives the open file `to` the access list of the open file `from` when that one is set on the
// file itself rather than inherited from its folder, so that a private file does not come back
// readable by everyone. False when it was needed and could not be done.
bool KeepOwnAccessList(HANDLE from, HANDLE to);

}  // namespace sw::win32
