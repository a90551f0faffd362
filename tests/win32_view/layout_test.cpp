// The native view's reading of the layout tables: pixels at the usual DPIs, the order its child
// windows are made in (their tab order), menus and accelerators.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/MainLayout.h"
#include "view_win32/Geometry.h"

namespace sw::win32view {
namespace {

struct PixelCase {
  const char* form;
  const char* control;
  int dpi;
  PixelRect expected;
};

const layout::Form& FormNamed(const std::string& name) {
  return name == "Main" ? layout::MainForm() : layout::AboutForm();
}

// Worked by hand from the tables: twips * dpi / 1440, to the nearest pixel, a frame's corner
// added for the controls in it.
const PixelCase kPixelCases[] = {
    {"Main", "cmdKillNS", 96, {40, 16, 209, 33}},
    {"Main", "cmdKillNS", 120, {50, 20, 261, 41}},
    {"Main", "cmdKillNS", 144, {60, 24, 314, 49}},
    {"Main", "cmdKillNS", 192, {80, 32, 418, 66}},
    {"Main", "cmdKillIEAll", 96, {296, 136, 209, 33}},
    {"Main", "cmdKillIEAll", 192, {592, 272, 418, 66}},
    {"Main", "imgNS_2", 144, {12, 144, 49, 49}},
    {"Main", "Frame1", 120, {320, 0, 321, 221}},
    {"Main", "Label1", 96, {0, 176, 521, 24}},
    {"Main", "Label1", 120, {0, 220, 651, 30}},
    {"Main", "Label1", 144, {0, 264, 781, 36}},
    {"Main", "Label1", 192, {0, 352, 1042, 48}},
    {"frmAbout", "lstRegInfo", 96, {8, 168, 377, 89}},
    {"frmAbout", "cmdOK", 192, {592, 544, 168, 46}},
    // Lines: a band of the line's width, which grows with the DPI.
    {"frmAbout", "Line1_0", 96, {7, 264, 371, 2}},
    {"frmAbout", "Line1_0", 192, {14, 528, 743, 4}},
    {"frmAbout", "Line1_1", 144, {12, 396, 559, 2}},
};

TEST(Win32Layout, ControlsInPixelsAtEachDpi) {
  for (const PixelCase& c : kPixelCases) {
    SCOPED_TRACE(std::string(c.form) + "." + c.control + " at " + std::to_string(c.dpi));
    const layout::Form& form = FormNamed(c.form);
    const layout::Control* control = layout::FindControl(form, c.control);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(ControlRect(form, *control, c.dpi), c.expected);
  }
}

TEST(Win32Layout, ClientAreaAndFontsAtEachDpi) {
  struct Case {
    int dpi;
    int mainWidth, mainHeight, aboutWidth, aboutHeight, bold78, bold138;
  };
  const Case cases[] = {
      {96, 513, 192, 394, 299, -10, -18},
      {120, 641, 240, 492, 374, -13, -23},
      {144, 769, 288, 590, 449, -16, -28},
      {192, 1026, 384, 787, 598, -21, -37},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    const PixelRect main = ClientRect(layout::MainForm(), c.dpi);
    const PixelRect about = ClientRect(layout::AboutForm(), c.dpi);
    EXPECT_EQ(main.width, c.mainWidth);
    EXPECT_EQ(main.height, c.mainHeight);
    EXPECT_EQ(about.width, c.aboutWidth);
    EXPECT_EQ(about.height, c.aboutHeight);
    EXPECT_EQ(FontHeight(7.8, c.dpi), c.bold78);
    EXPECT_EQ(FontHeight(13.8, c.dpi), c.bold138);
  }
}

TEST(Win32Layout, TwipsRoundTripThroughPixels) {
  // CenterForm reads sizes in twips and moves in twips: a position survives the round trip.
  for (int dpi : {96, 120, 144, 192}) {
    for (int pixels : {0, 1, 7, 513, 1919}) {
      EXPECT_EQ(TwipsToPixels(PixelsToTwips(pixels, dpi), dpi), pixels) << dpi << " " << pixels;
    }
  }
  EXPECT_EQ(TwipsToPixels(-7.5, 96), -1);  // a window larger than the screen starts left of it
}

TEST(Win32Layout, TabWalksTheFocusOrderRound) {
  const std::vector<std::string> mainOrder = {
      "cmdKillNS", "cmdKillNScookies", "cmdKillNSCache", "cmdKillNSAll",
      "cmdKillIE", "cmdKillIECookies", "cmdKillIECache", "cmdKillIEAll"};
  const std::vector<std::string> aboutOrder = {"cmdOK", "lstRegInfo", "cmdWebSite"};
  for (const auto& [form, expected] :
       {std::pair{&layout::MainForm(), mainOrder}, std::pair{&layout::AboutForm(), aboutOrder}}) {
    SCOPED_TRACE(form->name);
    std::vector<std::string> forward{expected.front()}, backward{expected.front()};
    for (size_t i = 1; i <= expected.size(); ++i) {
      forward.push_back(NextInFocusOrder(*form, forward.back(), true));
      backward.push_back(NextInFocusOrder(*form, backward.back(), false));
    }
    std::vector<std::string> round = expected;
    round.push_back(expected.front());
    EXPECT_EQ(forward, round);
    std::vector<std::string> reversed(round.rbegin(), round.rend());
    EXPECT_EQ(backward, reversed);
  }
  // From a control that takes no focus (a frame, the label), Tab goes to the first.
  EXPECT_EQ(NextInFocusOrder(layout::MainForm(), "Label1", true), "cmdKillNS");
}

bool Overlap(const PixelRect& a, const PixelRect& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

TEST(Win32Layout, LaterControlsLieAboveEarlierOnesWhereTheyOverlap) {
  // Made earlier is higher in the Z order: of two overlapping controls, the one later in the table
  // must be made first (the frames overlap each other, the label overlaps both).
  int overlaps = 0;
  for (const layout::Form* form : {&layout::MainForm(), &layout::AboutForm()}) {
    const std::vector<const layout::Control*> order = CreationOrder(*form);
    auto made = [&order](const layout::Control* c) {
      return std::find(order.begin(), order.end(), c) - order.begin();
    };
    for (size_t i = 0; i < form->controls.size(); ++i) {
      for (size_t j = i + 1; j < form->controls.size(); ++j) {
        const layout::Control& earlier = form->controls[i];
        const layout::Control& later = form->controls[j];
        if (earlier.kind == layout::Kind::Line || later.kind == layout::Kind::Line) continue;
        if (!Overlap(ControlRect(*form, earlier, 96), ControlRect(*form, later, 96))) continue;
        ++overlaps;
        EXPECT_LT(made(&later), made(&earlier)) << later.name << " over " << earlier.name;
      }
    }
  }
  EXPECT_GT(overlaps, 0);
}

TEST(Win32Layout, CommandIdsNameTheirControlsAndMenuItems) {
  const layout::Form& form = layout::MainForm();
  std::vector<int> ids;
  for (const char* name : {"cmdKillNS", "cmdKillIEAll", "Label1"}) {
    const int id = ControlId(form, name);
    EXPECT_EQ(NameOfCommand(form, id), name);
    ids.push_back(id);
  }
  for (const char* name : {"Exit", "About"}) {
    const int id = MenuCommandId(form, name);
    EXPECT_EQ(NameOfCommand(form, id), name);
    ids.push_back(id);
  }
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
  // Not the dialog manager's IDOK and IDCANCEL, which it sends for Enter and Esc itself.
  EXPECT_GT(ids.front(), 2);
  EXPECT_EQ(ControlId(form, "nothing"), 0);
  EXPECT_EQ(NameOfCommand(form, 0), "");
}

TEST(Win32Layout, ShortcutTexts) {
  struct Case {
    const char* text;
    Accelerator expected;
  };
  const Case cases[] = {
      {"Ctrl+X", {true, false, false, 'X', 0}},
      {"ctrl+a", {true, false, false, 'A', 0}},
      {"Ctrl+Shift+F5", {true, true, false, 0x74, 0}},
      {"Alt+Del", {false, false, true, 0x2E, 0}},
      {"F12", {false, false, false, 0x7B, 0}},
      {"Ctrl+", {}},
      {"Hyper+X", {}},
      {"Ctrl+F25", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseShortcut(c.text), c.expected) << c.text;
  }
}

TEST(Win32Layout, TextsConvertBothWays) {
  const std::string text =
      "Gr\xC3\xBC\xC3\x9F"
      "e \xE2\x82\xAC \xF0\x9D\x84\x9E";  // Grüße € 𝄞
  const std::wstring wide = Widen(text);
  EXPECT_EQ(wide, std::wstring(L"Gr\u00FC\u00DFe \u20AC \xD834\xDD1E"));
  EXPECT_EQ(Narrow(wide), text);
  // Broken UTF-8 shows as a replacement character, it is not dropped.
  EXPECT_EQ(Widen("a\xFF"
                  "b"),
            std::wstring(L"a\uFFFDb"));
  EXPECT_EQ(MenuItemText({"Exit", "E&xit", "Ctrl+X"}), L"E&xit\tCtrl+X");
  EXPECT_EQ(MenuItemText({"Item", "&Item", ""}), L"&Item");
}

}  // namespace
}  // namespace sw::win32view
