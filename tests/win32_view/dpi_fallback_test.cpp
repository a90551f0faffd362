// The view's sizes where the per-monitor DPI functions are missing (Windows XP to 8.1): the
// system DPI, and window frames and metrics from the system's own unscaled calls. Each case also
// counts the fallbacks taken, so that a hiding that hides nothing fails it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/win32/NewerFunction.h"
#include "view_win32/Dpi.h"
#include "win32/HiddenNewerFunctions.h"
#include "win32_view/WineDisplay.h"

namespace sw::win32view {
namespace {

using test::HiddenNewerFunctions;

bool SystemHas(const char* name) {
  return win32::SystemFunction<FARPROC>(L"user32.dll", name) != nullptr;
}

TEST(Win32DpiFallback, WindowDpiIsTheSystemDpi) {
  HiddenNewerFunctions hidden;
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  const int system = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(DpiOfWindow(GetDesktopWindow()), system);
  EXPECT_EQ(hidden.FallbacksTaken(), 1u);
  EXPECT_EQ(ScreenDpi(), system);
}

// The window made from the outer rectangle has exactly the client area asked for.
TEST(Win32DpiFallback, OuterRectangleGivesTheClientArea) {
  if (!WineHasDisplay()) GTEST_SKIP() << "no display to make windows on (DISPLAY is not set)";
  HiddenNewerFunctions hidden;
  const struct {
    DWORD style;
    DWORD exStyle;
  } kStyles[] = {
      {WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0},
      {WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME},
      {WS_OVERLAPPEDWINDOW, WS_EX_CLIENTEDGE},
  };
  for (const auto& s : kStyles) {
    SCOPED_TRACE(s.style);
    const RECT client{0, 0, 521, 200};
    const std::uint64_t before = hidden.FallbacksTaken();
    const RECT outer = OuterRectForClient(client, s.style, s.exStyle, false, ScreenDpi());
    EXPECT_EQ(hidden.FallbacksTaken(), before + 1);
    HWND window =
        CreateWindowExW(s.exStyle, L"STATIC", L"frame", s.style, 0, 0, outer.right - outer.left,
                        outer.bottom - outer.top, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    RECT got{};
    GetClientRect(window, &got);
    EXPECT_EQ(got.right - got.left, 521);
    EXPECT_EQ(got.bottom - got.top, 200);
    DestroyWindow(window);
  }
}

// Scaled from the system's metrics, the sizes agree with the system's own per-DPI ones (to the
// pixel that rounding may take) where it has them.
TEST(Win32DpiFallback, MetricsScaleLikeTheSystemsOwn) {
  if (!SystemHas("GetSystemMetricsForDpi")) GTEST_SKIP() << "only the fallback on this system";
  // (Not SM_CXEDGE: Wine's GetSystemMetricsForDpi leaves it unscaled, the fallback scales it.)
  const int kMetrics[] = {SM_CXVSCROLL, SM_CYCAPTION, SM_CYMENU, SM_CXSMICON};
  for (const int dpi : {96, 120, 144, 192}) {
    for (const int metric : kMetrics) {
      SCOPED_TRACE(std::to_string(metric) + " at " + std::to_string(dpi));
      const int own = SystemMetricForDpi(metric, dpi);
      HiddenNewerFunctions hidden;
      EXPECT_NEAR(SystemMetricForDpi(metric, dpi), own, 1);
      EXPECT_EQ(hidden.FallbacksTaken(), 1u);
    }
  }
}

}  // namespace
}  // namespace sw::win32view
