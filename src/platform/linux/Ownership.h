#pragma once

#include <sys/stat.h>

namespace sw::linuxfs {

// Gives the open regular file `fd` the owner, group and permission bits of `like` (the file it
// replaces or copies), as far as the running user may set them and the file system keeps them: a
// change that is not permitted, or that the file system cannot make (FAT, some FUSE drivers),
// leaves that one as it is, and a mode that reads back unchanged is what such a file system has.
// The set-user-ID, set-group-ID and sticky bits are never given: a file the program writes is never
// a program that runs as someone else. Returns 0, or the errno of a failure that is not a refusal.
int KeepOwnerAndMode(int fd, const struct stat& like);

// Makes the open regular file `fd`, about to be written in place, readable and writable by the
// running user only (owner, group and mode), as far as that user may and the file system keeps
// owners and modes. Returns 0, or the errno of a
// failure that is not a refusal.
int MakePrivate(int fd);

}  // namespace sw::linuxfs
