#pragma once

#include <sys/stat.h>

namespace sw::linuxfs {

// Gives the open regular file `fd` the owner, group and permission bits of `like` (the file it
// replaces or copies), as far as the running user may set them: a change of owner or group that
// is not permitted (EPERM) leaves that one as it is. The owner goes first, as a change of owner
// may clear the set-id bits. Returns 0, or the errno of a failure that is not a refusal.
int KeepOwnerAndMode(int fd, const struct stat& like);

}  // namespace sw::linuxfs
