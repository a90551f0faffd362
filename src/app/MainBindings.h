#pragma once

#include <span>
#include <string>
#include <vector>

namespace sw {

class Main;
namespace layout {
struct Form;
}

// A button or menu item of the main window and the handler of Main it runs.
struct MainBinding {
  const char* name;  // its name in layout::MainForm()
  void (Main::*handler)();
};

// Every button and menu item of layout::MainForm(), each with its handler: the one table from
// which a view connects the window to Main.
std::span<const MainBinding> MainBindings();

// What does not match between bindings and form, one line a name: a binding that names no button
// or menu item, a button or menu item that no binding names, a name bound twice. Empty when
// everything matches; a view refuses to start otherwise.
std::vector<std::string> BindingMismatches(const layout::Form& form,
                                           std::span<const MainBinding> bindings);

}  // namespace sw
