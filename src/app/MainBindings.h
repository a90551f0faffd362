#pragma once

#include <span>

#include "app/Bindings.h"

namespace sw {

class Main;

using MainBinding = Binding<Main>;

// Every button and menu item of layout::MainForm(), each with its handler: the one table from
// which a view connects the window to Main.
std::span<const MainBinding> MainBindings();

}  // namespace sw
