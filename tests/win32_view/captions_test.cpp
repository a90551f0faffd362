// The buttons' captions at each DPI the view supports, in the font the window gives each button:
// every line of what the button shows fits inside it with a margin on both sides, and the lines
// fit its height. At 96 DPI every caption stays on one line.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Geometry.h"
#include "app/MainLayout.h"
#include "view_win32/Fonts.h"
#include "view_win32/FormTables.h"

namespace sw::win32view {
namespace {

std::vector<std::wstring> Lines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  size_t at = 0;
  for (size_t end; (end = text.find(L"\r\n", at)) != std::wstring::npos; at = end + 2) {
    lines.push_back(text.substr(at, end - at));
  }
  lines.push_back(text.substr(at));
  return lines;
}

// The margin keeps the text clear of the button's 3D edge and of a picture that lies over the
// button's side (the logos beside the main window's buttons).
TEST(Win32Captions, TheMarginClearsTheEdgeAndAnyPictureOverTheButton) {
  for (const layout::Form* form : {&layout::MainForm(), &layout::AboutForm()}) {
    for (const layout::Control& button : form->controls) {
      if (button.kind != layout::Kind::Button) continue;
      for (int dpi : {96, 120, 144, 192}) {
        SCOPED_TRACE(button.name + " at " + std::to_string(dpi) + " DPI");
        const layout::PixelRect b = layout::ControlRect(*form, button, dpi);
        int covered = 0;
        for (const layout::Control& c : form->controls) {
          if (c.kind != layout::Kind::Image && c.kind != layout::Kind::PictureBox) continue;
          const layout::PixelRect p = layout::ControlRect(*form, c, dpi);
          if (p.top >= b.top + b.height || b.top >= p.top + p.height) continue;
          if (p.left <= b.left) covered = std::max(covered, p.left + p.width - b.left);
          if (p.left + p.width >= b.left + b.width) {
            covered = std::max(covered, b.left + b.width - p.left);
          }
        }
        EXPECT_GE(CaptionMargin(dpi), covered + layout::ScalePixels(2, dpi))
            << covered << " px covered";
      }
    }
  }
}

TEST(Win32Captions, EveryButtonCaptionFitsWithAMarginAtEachDpi) {
  HDC dc = CreateCompatibleDC(nullptr);
  for (const layout::Form* form : {&layout::MainForm(), &layout::AboutForm()}) {
    for (const layout::Control& c : form->controls) {
      if (c.kind != layout::Kind::Button) continue;
      for (int dpi : {96, 120, 144, 192}) {
        SCOPED_TRACE(c.name + " at " + std::to_string(dpi) + " DPI");
        const LOGFONTW lf = LogFontAt(c.font ? *c.font : form->font, dpi);
        HFONT font = CreateFontIndirectW(&lf);
        HGDIOBJ old = SelectObject(dc, font);
        const layout::PixelRect button = layout::ControlRect(*form, c, dpi);
        const std::wstring caption = Widen(c.caption);
        const std::wstring shown = ButtonText(dc, caption, button.width, dpi);
        const std::vector<std::wstring> lines = Lines(shown);
        std::wstring words;
        for (const std::wstring& line : lines) {
          EXPECT_LE(LineWidth(dc, line) + 2 * CaptionMargin(dpi), button.width)
              << "\"" << Narrow(line) << "\" takes " << LineWidth(dc, line) << " of "
              << button.width << " px";
          words += (words.empty() ? L"" : L" ") + line;
        }
        EXPECT_EQ(words, caption) << "the same words, only on more lines";
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        // Above and below, the lines stay clear of the button's 3D edge.
        EXPECT_LE(
            static_cast<int>(lines.size()) * metrics.tmHeight + 2 * layout::ScalePixels(2, dpi),
            button.height);
        if (dpi == 96) {
          EXPECT_EQ(shown, caption);
        }
        SelectObject(dc, old);
        DeleteObject(font);
      }
    }
  }
  DeleteDC(dc);
}

}  // namespace
}  // namespace sw::win32view
