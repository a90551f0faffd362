#pragma once

#include <windows.h>

// The system's own message and cursor identifiers that the view uses, each named once.
namespace sw::win32view {

// The headers define WM_DPICHANGED only for targets of Windows 7 and later; a system without
// per-monitor DPI never sends it.
inline constexpr UINT kWmDpiChanged = 0x02E0;

// The two cursors the program sets itself: the arrow, and the hourglass while it is busy.
inline HCURSOR ArrowCursor() { return LoadCursorW(nullptr, IDC_ARROW); }
inline HCURSOR WaitCursor() { return LoadCursorW(nullptr, IDC_WAIT); }

}  // namespace sw::win32view
