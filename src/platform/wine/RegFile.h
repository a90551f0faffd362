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

// Reads the file whole; nullopt when it is missing, unreadable, a link or not a regular file.
std::optional<FileContent> ReadRegularFile(const std::string& path);

// Replaces the file in dir named name by one holding bytes, with the permission bits, owner and
// group of old (the owner and group where this process may give them; a file of another user
// stays that user's when root replaces it): a temporary file in the same directory is written,
// flushed to disk and renamed over the old one, and the directory is flushed. False, with the old
// file untouched and no temporary left, when any step before the rename fails.
bool ReplaceFile(const std::string& dir, const std::string& name, const std::string& bytes,
                 const FileContent& old);

}  // namespace sw::wine
