#include "platform/win32/xp/TickCount64.h"

#include <windows.h>

#include <atomic>

#include "platform/win32/NewerFunction.h"

namespace sw::win32::xp {

namespace {

using TickCount64Fn = ULONGLONG(WINAPI*)();

std::atomic<std::uint64_t> gLast{0};

ULONGLONG WINAPI OurTickCount64() { return TickCount64(); }

}  // namespace

std::uint64_t ExtendTicks(std::uint32_t now, std::uint64_t last) {
  std::uint64_t high = last & ~std::uint64_t{0xFFFFFFFF};
  if (now < static_cast<std::uint32_t>(last)) high += std::uint64_t{1} << 32;
  return high | now;
}

std::uint64_t TickCount64() {
  static const NewerFunction<TickCount64Fn> systemTickCount64(L"kernel32.dll", "GetTickCount64");
  if (const TickCount64Fn system = systemTickCount64.Get()) return system();
  std::uint64_t last = gLast.load();
  for (;;) {
    const std::uint64_t now = ExtendTicks(GetTickCount(), last);
    // Another thread may have counted past a wrap meanwhile: then count again from its value.
    if (gLast.compare_exchange_weak(last, now)) return now;
  }
}

}  // namespace sw::win32::xp

// The import itself, as the import library would define it: the address the callers jump to.
#ifdef _WIN64
extern "C" ULONGLONG(WINAPI* sw_imp_GetTickCount64)() __asm__("__imp_GetTickCount64");
#else
extern "C" ULONGLONG(WINAPI* sw_imp_GetTickCount64)() __asm__("__imp__GetTickCount64@0");
#endif
ULONGLONG(WINAPI* sw_imp_GetTickCount64)() = sw::win32::xp::OurTickCount64;
