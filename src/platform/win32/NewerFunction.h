#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <type_traits>

// The one way to call a function that Windows XP lacks. A program importing such a function does
// not start on XP, so each is looked up at run time, and each caller has a fallback for when it is
// missing. Header only: the view and the programs that do not link the platform use it too.
namespace sw::win32 {

namespace newer {
inline std::atomic<bool> hidden{false};
inline std::atomic<std::uint64_t> fallbacks{0};
}  // namespace newer

// `name` in the loaded module `module` as the function pointer `Fn`, or null.
template <typename Fn>
Fn SystemFunction(const wchar_t* module, const char* name) {
  static_assert(std::is_pointer_v<Fn> && std::is_function_v<std::remove_pointer_t<Fn>>);
  HMODULE handle = GetModuleHandleW(module);
  return handle != nullptr
             ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(handle, name)))
             : nullptr;
}

// A function newer than Windows XP, looked up once (a static of its caller). `Get()` gives it, or
// null when the system lacks it or the newer functions are hidden; each null is one fallback taken.
template <typename Fn>
class NewerFunction {
 public:
  NewerFunction(const wchar_t* module, const char* name)
      : function_(SystemFunction<Fn>(module, name)) {}

  Fn Get() const {
    if (function_ != nullptr && !newer::hidden.load(std::memory_order_relaxed)) return function_;
    newer::fallbacks.fetch_add(1, std::memory_order_relaxed);
    return nullptr;
  }

 private:
  const Fn function_;
};

// Tests only: with `hidden`, every newer function counts as missing, as on Windows XP, so that
// the fallbacks run.
inline void HideNewerFunctions(bool hidden) {
  newer::hidden.store(hidden, std::memory_order_relaxed);
}

// How many times a caller has found a newer function missing and taken its fallback.
inline std::uint64_t FallbacksTaken() { return newer::fallbacks.load(std::memory_order_relaxed); }

}  // namespace sw::win32
