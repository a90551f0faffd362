#include "view_win32/Dpi.h"

namespace sw::win32view {
namespace {

bool gHidden = false;

// Looked up at run time: Windows XP to 8.1 lack them, and the program still runs there.
template <typename Fn>
Fn User32Function(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 != nullptr
             ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
             : nullptr;
}

template <typename Fn>
Fn Present(Fn fn) {
  return gHidden ? nullptr : fn;
}

}  // namespace

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

int DpiOfWindow(HWND hwnd) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = User32Function<GetDpiForWindowFn>("GetDpiForWindow");
  if (Present(getDpiForWindow) != nullptr && hwnd != nullptr) {
    const UINT dpi = getDpiForWindow(hwnd);
    if (dpi > 0) return static_cast<int>(dpi);
  }
  return ScreenDpi();
}

RECT OuterRectForClient(const RECT& client, DWORD style, DWORD exStyle, bool menu, int dpi) {
  using AdjustFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto adjustForDpi = User32Function<AdjustFn>("AdjustWindowRectExForDpi");
  RECT rect = client;
  if (Present(adjustForDpi) == nullptr || !adjustForDpi(&rect, style, menu, exStyle, dpi)) {
    rect = client;
    AdjustWindowRectEx(&rect, style, menu, exStyle);
  }
  return rect;
}

int SystemMetricForDpi(int index, int dpi) {
  using MetricFn = int(WINAPI*)(int, UINT);
  static const auto metricForDpi = User32Function<MetricFn>("GetSystemMetricsForDpi");
  if (Present(metricForDpi) != nullptr) return metricForDpi(index, dpi);
  return MulDiv(GetSystemMetrics(index), dpi, ScreenDpi());
}

void HidePerMonitorFunctions(bool hidden) { gHidden = hidden; }

}  // namespace sw::win32view
