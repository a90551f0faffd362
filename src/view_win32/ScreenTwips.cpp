#include "view_win32/ScreenTwips.h"

#include <windows.h>

#include "view_win32/Dpi.h"
#include "view_win32/Geometry.h"

namespace sw::win32view {

double ScreenTwips::Width() const {
  return PixelsToTwips(GetSystemMetrics(SM_CXSCREEN), ScreenDpi());
}

double ScreenTwips::Height() const {
  return PixelsToTwips(GetSystemMetrics(SM_CYSCREEN), ScreenDpi());
}

}  // namespace sw::win32view
