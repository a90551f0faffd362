// A form window on a DPI change: its fonts, brushes and icons for the new DPI are made whole and
// given to the controls before the old ones are freed; a caption too wide for one line is drawn
// on two by the window while its button keeps the caption as it is.
#include <windows.h>

#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "app/Geometry.h"
#include "app/MainLayout.h"
#include "view_win32/Fonts.h"
#include "view_win32/FormResources.h"
#include "view_win32/FormTables.h"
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

// Where the window's custom draw puts ink on a button-sized bitmap: the columns from the first to
// the last, and the bands of rows (lines of text) with ink in them.
struct Ink {
  LRESULT answer = 0;
  int left = -1, right = -1;
  int lines = 0;
};

Ink DrawnCaption(HWND window, HWND button) {
  RECT r{};
  GetClientRect(button, &r);
  HDC screen = GetDC(button);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, r.right, r.bottom);
  ReleaseDC(button, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const COLORREF face = RGB(255, 255, 255);
  HBRUSH brush = CreateSolidBrush(face);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  NMCUSTOMDRAW draw{};
  draw.hdr.hwndFrom = button;
  draw.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(button));
  draw.hdr.code = NM_CUSTOMDRAW;
  draw.dwDrawStage = CDDS_PREPAINT;
  draw.hdc = dc;
  draw.rc = r;
  Ink ink;
  ink.answer = SendMessageW(window, WM_NOTIFY, draw.hdr.idFrom, reinterpret_cast<LPARAM>(&draw));
  bool inLine = false;
  for (int y = 0; y < r.bottom; ++y) {
    bool rowInk = false;
    for (int x = 0; x < r.right; ++x) {
      if (GetPixel(dc, x, y) == face) continue;
      rowInk = true;
      if (ink.left < 0 || x < ink.left) ink.left = x;
      if (x > ink.right) ink.right = x;
    }
    if (rowInk && !inLine) ++ink.lines;
    inLine = rowInk;
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return ink;
}

TEST(Win32FormWindow, ACaptionTooWideForOneLineIsDrawnOnTwoAndHeldWhole) {
  NoEvents events;
  FormWindow window(layout::MainForm(), events);
  window.Create(nullptr);
  if (window.Hwnd() == nullptr) GTEST_SKIP() << "no window can be made here";
  for (int dpi : {96, 120, 144, 192}) {
    SCOPED_TRACE(std::to_string(dpi) + " DPI");
    RECT suggested{};
    GetWindowRect(window.Hwnd(), &suggested);
    SendMessageW(window.Hwnd(), kWmDpiChanged, MAKEWPARAM(dpi, dpi),
                 reinterpret_cast<LPARAM>(&suggested));
    ASSERT_EQ(window.Dpi(), dpi);
    int drawnHere = 0;
    for (const layout::Control& c : layout::MainForm().controls) {
      if (c.kind != layout::Kind::Button) continue;
      SCOPED_TRACE(c.name);
      HWND button = window.Control(c.name);
      ASSERT_NE(button, nullptr);
      // What screen readers and automation read: the caption, never a line break of ours.
      std::vector<wchar_t> text(static_cast<size_t>(GetWindowTextLengthW(button)) + 1);
      GetWindowTextW(button, text.data(), static_cast<int>(text.size()));
      EXPECT_EQ(std::wstring(text.data()), Widen(c.caption));
      const Ink ink = DrawnCaption(window.Hwnd(), button);
      if (ink.answer == CDRF_DODEFAULT) continue;  // the control draws a caption on one line
      ++drawnHere;
      EXPECT_EQ(ink.answer, CDRF_SKIPDEFAULT);
      RECT r{};
      GetClientRect(button, &r);
      EXPECT_EQ(ink.lines, 2);
      EXPECT_GE(ink.left, CaptionMargin(dpi));
      EXPECT_LT(ink.right, r.right - CaptionMargin(dpi));
    }
    // One caption, "Kill Internet Explorer v3.x+ History", is too wide from 120 DPI on.
    EXPECT_EQ(drawnHere, dpi == 96 ? 0 : 1);
  }
  window.Destroy();
}

}  // namespace
}  // namespace sw::win32view
