#pragma once

#include <unistd.h>

#include "platform/common/UniqueResource.h"

namespace sw::linuxfs {

struct FdTraits {
  using Value = int;
  static int None() { return -1; }
  static bool Valid(int fd) { return fd >= 0; }
  static int Release(int fd) { return ::close(fd); }
  static constexpr int kNothingHeld = 0;
};

// Owns one file descriptor and closes it when it goes. Close reports close's own result (0, or -1
// with errno set).
using UniqueFd = UniqueResource<FdTraits>;

}  // namespace sw::linuxfs
