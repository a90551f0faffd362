#pragma once

#include "app/MainLayout.h"

// The layout tables in pixels, for both views: the Qt view at Qt's logical kBaseDpi (Qt scales
// for high-DPI screens by itself), the Win32 view at its window's DPI.
namespace sw::layout {

// The DPI at which a pixel is 15 twips: Qt's logical pixels, a Windows screen at 100 %.
inline constexpr int kBaseDpi = 96;

// 1440 twips to the inch; a window at `dpi` dots per inch. Rounded to the nearest pixel.
int TwipsToPixels(double twips, int dpi);
double PixelsToTwips(int pixels, int dpi);
// A length given in pixels at kBaseDpi (a line's width, the icon's size), at `dpi`; at least 1.
int ScalePixels(int pixels96, int dpi);
// The font height to ask for (negative: the character height, as LOGFONT takes it).
int FontHeight(double points, int dpi);

struct PixelRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const PixelRect&) const = default;
};

// The control's rectangle in its container (a frame's outer corner for a control in a frame),
// each number rounded as it is in the table. A line (horizontal or vertical; no other occurs) is
// a band lineWidth pixels (at kBaseDpi) thick from its start point to its end point.
PixelRect ControlRect(const Control& control, int dpi);
// The same in the window's client area: the frame's corner added for a control in a frame.
PixelRect ControlRect(const Form& form, const Control& control, int dpi);
// The client area's size.
PixelRect ClientRect(const Form& form, int dpi);

}  // namespace sw::layout
