#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/linux/UniqueFd.h"

namespace sw::linuxfs {

// A directory opened by OpenDirectory.
struct OpenedDir {
  UniqueFd fd;          // valid when the directory was opened
  int error = 0;        // errno when it could not be (ENOENT: a component is missing)
  bool isLink = false;  // the last component is a symbolic link that was not followed
};

// Opens the directory `dir` ("" for the current one; trailing '/' allowed). Each component is
// taken exactly when it exists, else as the first entry equal to it but for ASCII case in listing
// order. No link is followed in any component, at the moment of the call: a link as the last
// component gives isLink, one above it the error ELOOP. (The folder the user chose is resolved
// once, with its links, by ResolveFolder; everything below it is reached without them.) The walk
// opens at most a few thousand bytes of the path at a time, so paths beyond PATH_MAX resolve as
// well. forReading opens the directory so it can be listed; otherwise it is opened only as an
// anchor for *at calls.
OpenedDir OpenDirectory(std::string_view dir, bool forReading);

// Opens the directory `relative` (one or more components, no leading '/') below the open directory
// `base`, each component resolved as OpenDirectory resolves it.
OpenedDir OpenDirectoryBelow(int base, std::string_view relative, bool forReading);

// The entry of directory `dirFd` that `name` stands for: `name` itself when it is listed, else the
// first entry equal to it but for ASCII case in listing order; nothing when there is none or the
// directory cannot be read. `readable` says that dirFd is open for reading and not read yet (it is
// then read directly); otherwise the directory is opened anew for the scan.
std::optional<std::string> FindNoCase(int dirFd, std::string_view name, bool readable = false);

// The directory `dir` with every link in its path followed and ending with '/'; `dir` unchanged
// when it cannot be resolved (missing, unreadable, too long).
std::string ResolveFolder(const std::string& dir);

// A file path resolved to its directory and the entry's name there.
struct ResolvedEntry {
  UniqueFd dir;      // the directory that holds the entry (an anchor for *at calls)
  std::string name;  // the entry's name as stored, or the name as given when there is none
  bool exists = false;
  struct stat st {};  // the entry itself (never followed) when it exists
};

// Resolves a file path for the file services: no link is followed, neither above the entry nor the
// entry itself, which is looked at as it is. Raises the run-time error naming `path` when the
// directory part cannot be opened (76 when a directory is missing, 75 when it is or passes through
// a link) or the path is malformed.
ResolvedEntry ResolveEntry(const std::string& path);

}  // namespace sw::linuxfs
