#pragma once

#include <windows.h>

#include "app/MainLayout.h"

namespace sw::win32view {

// The form's menu bar: one drop-down per menu, each item with its shortcut shown at the right
// and the command identifier of MenuCommandId. nullptr when the form has no menu.
HMENU CreateMenuBar(const layout::Form& form);
// The accelerator table of the form's menu shortcuts; nullptr when there is none.
HACCEL CreateAcceleratorTable(const layout::Form& form);

}  // namespace sw::win32view
