#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string_view>

namespace sw::linuxfs {

// What a search reports about one entry besides its name.
struct EntryInfo {
  std::uint32_t attributes = 0;
  std::uint64_t creation = 0;  // file times; 0 when not known
  std::uint64_t lastAccess = 0;
  std::uint64_t lastWrite = 0;
  std::uint64_t size = 0;
};

// Attribute word for an entry: directory 16, a symbolic link 1024 (never 16), read-only 1 when
// the owner may not write, hidden 2 for a name beginning with '.' (not "." or ".."); a file gets
// archive 32 beside any other bit and normal 128 when it has none.
std::uint32_t AttributesFor(std::string_view name, bool isDirectory, bool isLink, bool readOnly);

// The status of entry `name` of directory `dirFd` (never following a link; "." is the directory
// itself): 0, or the errno of the failure.
int StatEntry(int dirFd, const char* name, struct statx& status);

// The report on an entry from its status: times (creation is the birth time where the file system
// keeps one, else the status change time), size (0 for a directory) and attributes.
EntryInfo InfoFromStatus(std::string_view name, const struct statx& status);

}  // namespace sw::linuxfs
