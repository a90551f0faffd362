// The native view's reading of the layout tables: the order its child windows are made in (their
// tab order), menus and accelerators. Their pixels are app/Geometry's (tests/logic/app).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Geometry.h"
#include "app/MainLayout.h"
#include "view_win32/FormTables.h"

namespace sw::win32view {
namespace {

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

bool Overlap(const layout::PixelRect& a, const layout::PixelRect& b) {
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
        if (!Overlap(layout::ControlRect(*form, earlier, 96),
                     layout::ControlRect(*form, later, 96)))
          continue;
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
