#pragma once

#include <windows.h>

#include <utility>
#include <vector>

#include "app/MainLayout.h"

namespace sw::win32view {

// The fonts, brushes and icons of one window at one DPI: every font the table names, a brush for
// every background colour it gives, the window's and the picture's icons. A window makes the set
// for a new DPI whole before it lets go of the old one, so that a set that cannot be made leaves
// the old one in place.
class FormResources {
 public:
  FormResources() = default;
  ~FormResources() { FreeFontsBrushesAndIcons(); }
  FormResources(const FormResources&) = delete;
  FormResources& operator=(const FormResources&) = delete;
  void Swap(FormResources& other) noexcept;

  // Makes the set for `form` at `dpi`; false when a font or brush could not be made (what could
  // be is kept: a missing font shows as the system's).
  bool Make(const layout::Form& form, int dpi);
  bool Empty() const { return fonts_.empty(); }

  // The font made for `font`, or nullptr.
  HFONT Font(const layout::Font& font) const;
  // The brush made for `colour`, or nullptr.
  HBRUSH Brush(const layout::Color& colour) const;
  HICON BigIcon() const { return bigIcon_; }
  HICON SmallIcon() const { return smallIcon_; }
  HICON PictureIcon() const { return pictureIcon_; }

 private:
  void FreeFontsBrushesAndIcons();

  std::vector<std::pair<layout::Font, HFONT>> fonts_;
  std::vector<std::pair<layout::Color, HBRUSH>> brushes_;
  HICON bigIcon_ = nullptr, smallIcon_ = nullptr, pictureIcon_ = nullptr;
};

// The icon picture's side at 96 DPI, in pixels.
inline constexpr int kIconPixels = 32;

}  // namespace sw::win32view
