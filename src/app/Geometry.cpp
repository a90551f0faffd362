#include "app/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sw::layout {
namespace {

constexpr double kTwipsPerInch = 1440.0;

int Round(double value) { return static_cast<int>(std::lround(value)); }

}  // namespace

int TwipsToPixels(double twips, int dpi) { return Round(twips * dpi / kTwipsPerInch); }

double PixelsToTwips(int pixels, int dpi) { return pixels * kTwipsPerInch / dpi; }

int ScalePixels(int pixels96, int dpi) {
  return std::max(1, Round(static_cast<double>(pixels96) * dpi / kBaseDpi));
}

int FontHeight(double points, int dpi) { return -Round(points * dpi / 72.0); }

PixelRect ControlRect(const Control& c, int dpi) {
  if (c.kind == Kind::Line) {
    const int x1 = TwipsToPixels(c.left, dpi), y1 = TwipsToPixels(c.top, dpi);
    const int x2 = TwipsToPixels(c.x2, dpi), y2 = TwipsToPixels(c.y2, dpi);
    const int thick = ScalePixels(c.lineWidth, dpi);
    if (y1 == y2) return {std::min(x1, x2), y1, std::abs(x2 - x1), thick};
    return {x1, std::min(y1, y2), thick, std::abs(y2 - y1)};
  }
  return {TwipsToPixels(c.left, dpi), TwipsToPixels(c.top, dpi), TwipsToPixels(c.width, dpi),
          TwipsToPixels(c.height, dpi)};
}

PixelRect ControlRect(const Form& form, const Control& c, int dpi) {
  PixelRect r = ControlRect(c, dpi);
  if (!c.container.empty()) {
    if (const Control* frame = FindControl(form, c.container)) {
      r.left += TwipsToPixels(frame->left, dpi);
      r.top += TwipsToPixels(frame->top, dpi);
    }
  }
  return r;
}

PixelRect ClientRect(const Form& form, int dpi) {
  return {0, 0, TwipsToPixels(form.clientWidth, dpi), TwipsToPixels(form.clientHeight, dpi)};
}

}  // namespace sw::layout
