/*
 * Builds the form's menu bar and its accelerator table, both with the command identifiers of
 * FormTables, so that either way of choosing an item sends the same command.
 */
#include "view_win32/Menus.h"

#include <vector>

#include "view_win32/FormTables.h"

namespace sw::win32view {

HMENU CreateMenuBar(const layout::Form& form) {
  if (form.menus.empty()) return nullptr;
  HMENU bar = CreateMenu();
  for (const layout::Menu& m : form.menus) {
    HMENU popup = CreatePopupMenu();
    for (const layout::MenuItem& item : m.items) {
      AppendMenuW(popup, MF_STRING, MenuCommandId(form, item.name), MenuItemText(item).c_str());
    }
    // From here on the bar owns the popup and destroys it along with itself.
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), Widen(m.caption).c_str());
  }
  return bar;
}

HACCEL CreateAcceleratorTable(const layout::Form& form) {
  std::vector<ACCEL> accels;
  for (const Accelerator& a : Accelerators(form)) {
    // FVIRTKEY has the key read as a virtual key; without it FCONTROL and FSHIFT would not count.
    BYTE flags = FVIRTKEY;
    if (a.ctrl) flags |= FCONTROL;
    if (a.shift) flags |= FSHIFT;
    if (a.alt) flags |= FALT;
    accels.push_back(ACCEL{flags, static_cast<WORD>(a.key), static_cast<WORD>(a.command)});
  }
  if (accels.empty()) return nullptr;
  return CreateAcceleratorTableW(accels.data(), static_cast<int>(accels.size()));
}

}  // namespace sw::win32view
