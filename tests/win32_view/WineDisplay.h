#pragma once

#include <windows.h>

namespace sw::win32view {

// Whether Wine was given an X display (Wine passes the Unix environment on): CTest's Wine fixture
// gives its own Xvfb wherever one is installed. With a display, a window that cannot be made is a
// failure; without one, the cases that make windows skip.
inline bool WineHasDisplay() { return GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) > 0; }

}  // namespace sw::win32view
