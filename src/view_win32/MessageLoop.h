#pragma once

#include "view_win32/ViewUi.h"

namespace sw::win32view {

class FormWindow;

// The program's message loop: each window's dialog keys and accelerators first. Returns the exit
// code once the program ends.
int RunMessageLoop(ViewUi& ui, FormWindow& main, FormWindow& about);

}  // namespace sw::win32view
