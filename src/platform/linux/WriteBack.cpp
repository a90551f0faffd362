#include "platform/linux/WriteBack.h"

#include <fcntl.h>

#include <system_error>
#include <thread>
#include <utility>

namespace sw::linuxfs {

void StartWriteBack(int fd, off_t offset, off_t length) {
  if (length > 0) sync_file_range(fd, offset, length, SYNC_FILE_RANGE_WRITE);
}

void CloseInBackground(UniqueFd fd) {
  if (!fd.Valid()) return;
  try {
    std::thread([held = std::move(fd)]() mutable { held.Reset(); }).detach();
  } catch (const std::system_error&) {
    // The thread's callable, and with it the descriptor, is gone already: closed here.
  }
}

}  // namespace sw::linuxfs
