#pragma once

#include <windows.h>

namespace sw::win32view {

// The DPI a window is drawn at: GetDpiForWindow where the system has it (Windows 10 1607 and
// later), else the screen's LOGPIXELSX.
int DpiOfWindow(HWND hwnd);
// The DPI of the screen as a whole, for the screen's size in twips.
int ScreenDpi();
// The outer rectangle of a window whose client area is `client`, at `dpi`.
RECT OuterRectForClient(const RECT& client, DWORD style, DWORD exStyle, bool menu, int dpi);
// The system metric at `dpi` (GetSystemMetricsForDpi where present, else scaled).
int SystemMetricForDpi(int index, int dpi);

// Tests only: with `hidden`, the per-monitor functions count as missing (as on Windows XP to 8.1),
// so that the system-DPI fallbacks run.
void HidePerMonitorFunctions(bool hidden);

}  // namespace sw::win32view
