#pragma once

#include <sys/types.h>

namespace sw::linuxfs {

// Starts writing out `length` bytes of `fd` from `offset`, just written, without waiting for the
// disk: the disk then works while the program goes on, and the fsync that must follow has little
// left to wait for. Best effort; a write failure is reported by that fsync.
void StartWriteBack(int fd, off_t offset, off_t length);

}  // namespace sw::linuxfs
