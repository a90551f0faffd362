#pragma once

#include <windows.h>

#include "platform/common/UniqueResource.h"

namespace sw::win32 {

struct HandleTraits {
  using Value = HANDLE;
  static HANDLE None() { return INVALID_HANDLE_VALUE; }
  static bool Valid(HANDLE handle) { return handle != INVALID_HANDLE_VALUE && handle != nullptr; }
  static bool Release(HANDLE handle) { return CloseHandle(handle) != 0; }
  static constexpr bool kNothingHeld = true;
};

// Owns one kernel handle (a file or directory) and closes it when it goes. Close reports whether
// CloseHandle succeeded.
using UniqueHandle = UniqueResource<HandleTraits>;

}  // namespace sw::win32
