// The real menu bar and accelerator table that the main window gets.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MainLayout.h"
#include "view_win32/DialogErrors.h"
#include "view_win32/FormTables.h"
#include "view_win32/Menus.h"

namespace sw::win32view {
namespace {

// Builds the main form's accelerator table and menu bar, reads them back through Win32 and turns
// their command ids into names with NameOfCommand, so a shortcut and its menu item must lead to
// the same name. The about form gets null for both. The last test checks the number and text of
// the errors made from save dialog failure codes.
TEST(Win32Menus, AcceleratorTableSendsExitAndAbout) {
  const layout::Form& form = layout::MainForm();
  HACCEL table = CreateAcceleratorTable(form);
  ASSERT_NE(table, nullptr);
  // With no buffer the call returns the number of entries, which sizes the vector for the second
  // call.
  std::vector<ACCEL> entries(static_cast<size_t>(CopyAcceleratorTableW(table, nullptr, 0)));
  CopyAcceleratorTableW(table, entries.data(), static_cast<int>(entries.size()));
  DestroyAcceleratorTable(table);

  // A mismatch must end the test here: the loop below indexes expected by the position in entries.
  ASSERT_EQ(entries.size(), 2u);
  struct Expected {
    WORD key;
    const char* item;
  };
  const Expected expected[] = {{'X', "Exit"}, {'A', "About"}};
  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(expected[i].item);
    // Ctrl and the key, nothing else: Ctrl+Shift+X is not Exit.
    EXPECT_EQ(entries[i].fVirt & (FVIRTKEY | FCONTROL | FSHIFT | FALT), FVIRTKEY | FCONTROL);
    EXPECT_EQ(entries[i].key, expected[i].key);
    EXPECT_EQ(NameOfCommand(form, entries[i].cmd), expected[i].item);
  }
  EXPECT_EQ(CreateAcceleratorTable(layout::AboutForm()), nullptr);
}

// The zeroed buffer gives an empty string if the call fails; a text over 127 characters comes back
// cut.
std::wstring ItemText(HMENU menu, UINT position) {
  wchar_t text[128] = {};
  GetMenuStringW(menu, position, text, 128, MF_BYPOSITION);
  return text;
}

TEST(Win32Menus, MenuBarFromTheTable) {
  const layout::Form& form = layout::MainForm();
  HMENU bar = CreateMenuBar(form);
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(GetMenuItemCount(bar), 2);
  EXPECT_EQ(ItemText(bar, 0), L"File");
  EXPECT_EQ(ItemText(bar, 1), L"Help");
  HMENU file = GetSubMenu(bar, 0);
  HMENU help = GetSubMenu(bar, 1);
  EXPECT_EQ(ItemText(file, 0), L"E&xit\tCtrl+X");
  EXPECT_EQ(ItemText(help, 0), L"&About Scrubwarden\tCtrl+A");
  EXPECT_EQ(NameOfCommand(form, static_cast<int>(GetMenuItemID(file, 0))), "Exit");
  EXPECT_EQ(NameOfCommand(form, static_cast<int>(GetMenuItemID(help, 0))), "About");
  // Destroys the submenus too, so file and help are invalid from here on.
  DestroyMenu(bar);
  EXPECT_EQ(CreateMenuBar(layout::AboutForm()), nullptr);
}

TEST(Win32SaveDialog, FailuresBecomeRunTimeErrors) {
  struct Case {
    unsigned long code;
    long number;
  };
  // Never the Cancel's 32755: only a Cancel may end a prompt quietly.
  const Case cases[] = {{0x3003, 20476}, {0x3002, 20477}, {0x0002, 32765},
                        {0x0009, 32759}, {0xFFFF, 32765}, {0x1234, 32765}};
  for (const Case& c : cases) {
    const RunTimeError e = SaveDialogFailure(c.code);
    EXPECT_EQ(e.Number(), c.number) << std::hex << c.code;
    EXPECT_NE(e.Number(), err::kCancel);
    char code[16];
    // Pads to four hex digits: for code 2 the description must contain 0x0002.
    snprintf(code, sizeof(code), "0x%04lX", c.code);
    EXPECT_NE(e.Description().find(code), std::string::npos) << e.Description();
  }
}

}  // namespace
}  // namespace sw::win32view
