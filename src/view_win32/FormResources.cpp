#include "view_win32/FormResources.h"

#include "app/Geometry.h"
#include "view_win32/Dpi.h"
#include "view_win32/Fonts.h"
#include "view_win32/ResourceIds.h"

namespace sw::win32view {
namespace {

bool SameFont(const layout::Font& a, const layout::Font& b) {
  return a.face == b.face && a.points == b.points && a.weight == b.weight &&
         a.charset == b.charset && a.italic == b.italic && a.underline == b.underline;
}

HICON ProgramIcon(int size) {
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(SW_IDI_PROGRAM),
                                       IMAGE_ICON, size, size, 0));
}

}  // namespace

void FormResources::Swap(FormResources& other) noexcept {
  fonts_.swap(other.fonts_);
  brushes_.swap(other.brushes_);
  std::swap(bigIcon_, other.bigIcon_);
  std::swap(smallIcon_, other.smallIcon_);
  std::swap(pictureIcon_, other.pictureIcon_);
}

bool FormResources::Make(const layout::Form& form, int dpi) {
  bool whole = true;
  auto addFont = [this, dpi, &whole](const layout::Font& font) {
    if (Font(font) != nullptr) return;
    const LOGFONTW lf = LogFontAt(font, dpi);
    HFONT handle = CreateFontIndirectW(&lf);
    if (handle == nullptr) {
      whole = false;
      return;
    }
    fonts_.emplace_back(font, handle);
  };
  addFont(form.font);
  for (const layout::Control& c : form.controls) {
    if (c.font) addFont(*c.font);
    if (c.backColor && Brush(*c.backColor) == nullptr) {
      HBRUSH brush = CreateSolidBrush(RGB(c.backColor->red, c.backColor->green, c.backColor->blue));
      if (brush == nullptr) {
        whole = false;
      } else {
        brushes_.emplace_back(*c.backColor, brush);
      }
    }
  }
  pictureIcon_ = ProgramIcon(layout::ScalePixels(kIconPixels, dpi));
  bigIcon_ = ProgramIcon(SystemMetricForDpi(SM_CXICON, dpi));
  smallIcon_ = ProgramIcon(SystemMetricForDpi(SM_CXSMICON, dpi));
  return whole;
}

HFONT FormResources::Font(const layout::Font& font) const {
  for (const auto& [known, handle] : fonts_) {
    if (SameFont(known, font)) return handle;
  }
  return nullptr;
}

HBRUSH FormResources::Brush(const layout::Color& colour) const {
  for (const auto& [known, brush] : brushes_) {
    if (known == colour) return brush;
  }
  return nullptr;
}

void FormResources::FreeFontsBrushesAndIcons() {
  for (auto& [font, handle] : fonts_) DeleteObject(handle);
  fonts_.clear();
  for (auto& [colour, brush] : brushes_) DeleteObject(brush);
  brushes_.clear();
  for (HICON* icon : {&bigIcon_, &smallIcon_, &pictureIcon_}) {
    if (*icon != nullptr) DestroyIcon(*icon);
    *icon = nullptr;
  }
}

}  // namespace sw::win32view
