/*
 * Reads the primary screen's pixel size anew at each call and converts it to twips, so a changed
 * resolution shows at the next call.
 */
#include "view_win32/ScreenTwips.h"

#include <windows.h>

#include "app/Geometry.h"
#include "view_win32/Dpi.h"

namespace sw::win32view {

double ScreenTwips::Width() const {
  return layout::PixelsToTwips(GetSystemMetrics(SM_CXSCREEN), ScreenDpi());
}

double ScreenTwips::Height() const {
  return layout::PixelsToTwips(GetSystemMetrics(SM_CYSCREEN), ScreenDpi());
}

}  // namespace sw::win32view
