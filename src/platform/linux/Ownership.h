#pragma once

#include <sys/stat.h>

namespace sw::linuxfs {

// Gives the open regular file `fd` the owner, group and permission bits of `like` (the file it
// replaces or copies), as far as the running user may set them: a change of owner or group that
// is not permitted (EPERM) leaves that one as it is. The set-user-ID, set-group-ID and sticky bits
// are never given: a file the program writes is never a program that runs as someone else. Returns
// 0, or the errno of a failure that is not a refusal.
int KeepOwnerAndMode(int fd, const struct stat& like);

// Makes the open regular file `fd`, about to be written in place, readable and writable by the
// running user only (owner, group and mode), as far as that user may. Returns 0, or the errno of a
// failure that is not a refusal.
int MakePrivate(int fd);

}  // namespace sw::linuxfs
