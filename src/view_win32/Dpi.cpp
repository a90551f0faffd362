#include "view_win32/Dpi.h"

#include "platform/win32/NewerFunction.h"

namespace sw::win32view {

using win32::NewerFunction;

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

int DpiOfWindow(HWND hwnd) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const NewerFunction<GetDpiForWindowFn> systemDpiForWindow(L"user32.dll",
                                                                   "GetDpiForWindow");
  const GetDpiForWindowFn getDpiForWindow = systemDpiForWindow.Get();
  if (getDpiForWindow != nullptr && hwnd != nullptr) {
    const UINT dpi = getDpiForWindow(hwnd);
    if (dpi > 0) return static_cast<int>(dpi);
  }
  return ScreenDpi();
}

RECT OuterRectForClient(const RECT& client, DWORD style, DWORD exStyle, bool menu, int dpi) {
  using AdjustFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const NewerFunction<AdjustFn> systemAdjust(L"user32.dll", "AdjustWindowRectExForDpi");
  const AdjustFn adjustForDpi = systemAdjust.Get();
  RECT rect = client;
  if (adjustForDpi == nullptr || !adjustForDpi(&rect, style, menu, exStyle, dpi)) {
    rect = client;
    AdjustWindowRectEx(&rect, style, menu, exStyle);
  }
  return rect;
}

int SystemMetricForDpi(int index, int dpi) {
  using MetricFn = int(WINAPI*)(int, UINT);
  static const NewerFunction<MetricFn> systemMetric(L"user32.dll", "GetSystemMetricsForDpi");
  if (const MetricFn metricForDpi = systemMetric.Get()) return metricForDpi(index, dpi);
  return MulDiv(GetSystemMetrics(index), dpi, ScreenDpi());
}

}  // namespace sw::win32view
