// A form window on a DPI change: its fonts, brushes and icons for the new DPI are made whole and
// given to the controls before the old ones are freed.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/Geometry.h"
#include "app/MainLayout.h"
#include "view_win32/FormResources.h"
#include "view_win32/FormWindow.h"
#include "view_win32/SystemIds.h"
#include "win32_view/WineDisplay.h"

namespace sw::win32view {
namespace {

class NoEvents : public FormEvents {
 public:
  void OnCommand(const std::string&) override {}
  void OnClose() override {}
};

// The character height of a font handle; 0 when the handle is no font (freed, or none).
int HeightOf(HFONT font) {
  LOGFONTW lf{};
  return GetObjectW(font, sizeof(lf), &lf) == sizeof(lf) ? lf.lfHeight : 0;
}

TEST(Win32FormResources, EveryFontAndBrushOfTheTableIsMadeAtTheDpi) {
  for (const layout::Form* form : {&layout::MainForm(), &layout::AboutForm()}) {
    for (int dpi : {96, 192}) {
      SCOPED_TRACE(form->name + " at " + std::to_string(dpi));
      FormResources set;
      ASSERT_TRUE(set.Make(*form, dpi));
      EXPECT_FALSE(set.Empty());
      EXPECT_EQ(HeightOf(set.Font(form->font)), layout::FontHeight(form->font.points, dpi));
      for (const layout::Control& c : form->controls) {
        if (c.font) {
          EXPECT_EQ(HeightOf(set.Font(*c.font)), layout::FontHeight(c.font->points, dpi));
        }
        if (c.backColor) {
          EXPECT_NE(set.Brush(*c.backColor), nullptr) << c.name;
        }
      }
    }
  }
}

TEST(Win32FormResources, ASwapHandsOverTheWholeSet) {
  FormResources old, next;
  ASSERT_TRUE(old.Make(layout::MainForm(), 96));
  ASSERT_TRUE(next.Make(layout::MainForm(), 192));
  const HFONT font96 = old.Font(layout::MainForm().font);
  old.Swap(next);
  EXPECT_EQ(HeightOf(old.Font(layout::MainForm().font)),
            layout::FontHeight(layout::MainForm().font.points, 192));
  EXPECT_EQ(next.Font(layout::MainForm().font), font96);
}

TEST(Win32FormWindow, ADpiChangeGivesTheControlsNewFontsAndFreesTheOldOnes) {
  if (!WineHasDisplay()) GTEST_SKIP() << "no display to make windows on (DISPLAY is not set)";
  NoEvents events;
  FormWindow window(layout::MainForm(), events);
  window.Create(nullptr);
  ASSERT_NE(window.Hwnd(), nullptr);
  HWND button = window.Control("cmdKillNS");
  ASSERT_NE(button, nullptr);
  const int before = window.Dpi();
  const int after = before == 192 ? 96 : 192;
  const HFONT old = reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0));
  ASSERT_EQ(HeightOf(old), layout::FontHeight(7.8, before));

  RECT suggested{};
  GetWindowRect(window.Hwnd(), &suggested);
  SendMessageW(window.Hwnd(), kWmDpiChanged, MAKEWPARAM(after, after),
               reinterpret_cast<LPARAM>(&suggested));

  EXPECT_EQ(window.Dpi(), after);
  const HFONT now = reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0));
  EXPECT_EQ(HeightOf(now), layout::FontHeight(7.8, after));
  EXPECT_EQ(HeightOf(old), 0) << "the font of the old DPI is freed";
  window.Destroy();
}

}  // namespace
}  // namespace sw::win32view
