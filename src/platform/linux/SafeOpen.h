#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/linux/PathWalk.h"
#include "platform/linux/UniqueFd.h"

namespace sw::linuxfs {

// Opens a resolved entry that must be an existing regular file for reading. A missing file raises
// 53; a link, directory, FIFO, socket or device raises 75 (never followed, never waited on). `st`
// receives the opened file's status. Errors name `path`.
UniqueFd OpenForReading(const ResolvedEntry& entry, const std::string& path, struct stat& st);

// Opens a resolved entry for writing and empties it. The file is private (mode 0600, the running
// user's, where the file system keeps owners and modes) while it is written: a new one is created
// so, an existing one is made so first. An existing file with content or with other names (hard
// links) is not written through: the entry's name gets a new file, spelt as the directory lists
// it (`entry.name` takes that spelling: a driver that ignores case may number a file by the
// spelling asked for), and the other names keep their content. A file this call created is
// removed again when it fails. An existing entry that is not a regular file
// raises 75, as does the file `notSameAs` when given (a copy onto its own source). Errors name
// `path`.
UniqueFd OpenForWriting(ResolvedEntry& entry, const std::string& path,
                        const struct stat* notSameAs = nullptr);

// Removes `name` of the directory dirFd while it still stands for the file `file` (its device and
// inode); true when it went.
bool RemoveIfStill(int dirFd, const std::string& name, const struct stat& file);

}  // namespace sw::linuxfs
