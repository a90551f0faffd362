#pragma once

#include "view_win32/Win32Ui.h"

namespace sw::win32view {

class FormWindow;

// The program's message loop: each window's dialog keys and accelerators first. Returns the exit
// code once the program ends.
int RunMessageLoop(Win32Ui& ui, FormWindow& main, FormWindow& about);

}  // namespace sw::win32view
