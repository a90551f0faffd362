#pragma once

#include <windows.h>

namespace sw::win32view {

// The per-monitor functions below are looked up at run time (NewerFunction): Windows XP to 8.1
// lack them, and the program still runs there.

// The DPI a window is drawn at: GetDpiForWindow where the system has it (Windows 10 1607 and
// later), else the screen's LOGPIXELSX.
int DpiOfWindow(HWND hwnd);
// The DPI of the screen as a whole, for the screen's size in twips.
int ScreenDpi();
// The outer rectangle of a window whose client area is `client`, at `dpi`.
RECT OuterRectForClient(const RECT& client, DWORD style, DWORD exStyle, bool menu, int dpi);
// The system metric at `dpi` (GetSystemMetricsForDpi where present, else scaled).
int SystemMetricForDpi(int index, int dpi);

}  // namespace sw::win32view
