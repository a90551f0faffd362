#pragma once

#include <windows.h>

#include <string>

#include "app/MainLayout.h"

namespace sw::win32view {

// The font a layout table names, as the windows ask for it at `dpi`.
LOGFONTW LogFontAt(const layout::Font& font, int dpi);

// The room a push button's caption keeps from each side of the button, at `dpi`.
int CaptionMargin(int dpi);

// What a push button `width` pixels wide shows for `caption` in the font selected into `dc`: the
// caption itself where it fits on one line within the margins (the usual case), else the same
// words on as few lines as fit, broken at spaces ("\r\n", for DrawText; the window draws those
// lines itself, and the button keeps the caption as it is).
// Scalable faces grow faster with the DPI than the bitmap one at 96 DPI, so a caption that fits
// there may not at 144 or 192.
std::wstring ButtonText(HDC dc, const std::wstring& caption, int width, int dpi);

// The width DrawText gives `text` on one line in the font selected into `dc` ("&" marks the
// access key and takes no room).
int LineWidth(HDC dc, const std::wstring& text);

}  // namespace sw::win32view
