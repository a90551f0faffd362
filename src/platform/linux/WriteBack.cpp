#include "platform/linux/WriteBack.h"

#include <fcntl.h>

namespace sw::linuxfs {

void StartWriteBack(int fd, off_t offset, off_t length) {
  if (length > 0) sync_file_range(fd, offset, length, SYNC_FILE_RANGE_WRITE);
}

}  // namespace sw::linuxfs
