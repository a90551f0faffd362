#pragma once

#include <sys/types.h>

#include "platform/linux/UniqueFd.h"

namespace sw::linuxfs {

// Starts writing out `length` bytes of `fd` from `offset`, just written, without waiting for the
// disk: the disk then works while the program goes on, and the fsync that must follow has little
// left to wait for. Best effort; a write failure is reported by that fsync.
void StartWriteBack(int fd, off_t offset, off_t length);

// Closes `fd` on a thread of its own: when it is the last reference to a replaced file, the file
// system frees the file's blocks then (about 80 ms for 200 MB here), which nobody needs to wait
// for. Closed at once when no thread can be had.
void CloseInBackground(UniqueFd fd);

}  // namespace sw::linuxfs
