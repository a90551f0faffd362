#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/MainLayout.h"

// The layout tables turned into what a Win32 window needs besides pixels (app/Geometry): the order
// the child windows are made in, the focus order, command identifiers, menu texts and keyboard
// accelerators. No windows.h here, so it is tested like any other logic.
namespace sw::win32view {

// Child windows are made in this order, which is their Z order from the top: those later in the
// table first, so that a later control lies above an earlier one where they overlap (the pictures
// over the buttons' edges, the frames over each other, both over the label). The dialog manager
// would take this as the tab order too; the windows move the focus by FocusOrder instead.
std::vector<const layout::Control*> CreationOrder(const layout::Form& form);

// The control that Tab (forward) or Shift+Tab moves the focus to from `current`, in the table's
// focus order and round from the last to the first; the first when `current` takes no focus.
std::string NextInFocusOrder(const layout::Form& form, std::string_view current, bool forward);

// Command identifiers: a control's is 100 plus its place in the table, a menu item's 1000 plus
// its place among all items. 0 when there is no such name.
int ControlId(const layout::Form& form, std::string_view name);
int MenuCommandId(const layout::Form& form, std::string_view itemName);
// The name of the control or menu item with that identifier; empty when none.
std::string NameOfCommand(const layout::Form& form, int id);

// A menu item's text: its caption, then a tab and the shortcut that the menu shows at the right.
std::wstring MenuItemText(const layout::MenuItem& item);

// One keyboard accelerator: a virtual key (letters and digits are their upper-case character)
// with its modifiers, and the command it sends.
struct Accelerator {
  bool ctrl = false, shift = false, alt = false;
  int key = 0;
  int command = 0;
  bool operator==(const Accelerator&) const = default;
};

// "Ctrl+X", "Ctrl+Shift+F5", "Alt+A": the accelerator without its command; key 0 for a text it
// cannot read.
Accelerator ParseShortcut(std::string_view text);
// The accelerators of every menu item that has a shortcut.
std::vector<Accelerator> Accelerators(const layout::Form& form);

// UTF-8 to UTF-16 and back; invalid input becomes U+FFFD rather than being dropped.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace sw::win32view
