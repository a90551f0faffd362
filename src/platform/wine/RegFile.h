#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace sw::wine {

// A regular file's bytes, permission bits and owner.
struct FileContent {
  std::string bytes;
  unsigned mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
};

// Reads the file `name` of the open directory `dirFd` whole; nullopt when it is missing,
// unreadable, a link or not a regular file.
std::optional<FileContent> ReadRegularFile(int dirFd, const std::string& name);

// Replaces the file `name` of the open directory `dirFd` by one holding bytes, with the permission
// bits (never a set-id bit), owner and group of old (the owner and group where this process may
// give them; a file of another user stays that user's when root replaces it): a temporary file,
// private while it is written, is made in that directory, flushed to disk, given old's owner and
// mode through its own descriptor and renamed over the old one, and the directory is flushed. The
// rename happens only while the temporary name still stands for the file written. False, with the
// old file untouched and no temporary left, when any step before the rename fails; false too when
// something else took the name in the instant of the rename.
bool ReplaceFile(int dirFd, const std::string& name, const std::string& bytes,
                 const FileContent& old);

}  // namespace sw::wine
