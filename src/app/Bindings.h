#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sw {

class IUi;
namespace layout {
struct Form;
}

// A button or menu item of a window and the handler of the window's logic (Main, frmAbout) that
// it runs.
template <class Logic>
struct Binding {
  const char* name;  // its name in the window's layout table
  void (Logic::*handler)();
};

// What does not match between the names a window binds and its layout table, one line a name: a
// name that no button or menu item has, a button or menu item that no name stands for, a name
// bound twice. Empty when everything matches.
std::vector<std::string> NameMismatches(const layout::Form& form,
                                        const std::vector<std::string_view>& bound);

template <class Bindings>
std::vector<std::string> BindingMismatches(const layout::Form& form, const Bindings& bindings) {
  std::vector<std::string_view> names;
  for (const auto& b : bindings) names.emplace_back(b.name);
  return NameMismatches(form, names);
}

// Both views refuse to start the same way when a window's bindings do not match its table (a
// button that does nothing when clicked is worse than no program): an error box names every
// mismatch, and false tells the view not to start. True, and nothing shown, when they match.
bool RefuseMismatches(IUi& ui, const layout::Form& form,
                      const std::vector<std::string>& mismatches);

template <class Bindings>
bool BindingsHold(IUi& ui, const layout::Form& form, const Bindings& bindings) {
  return RefuseMismatches(ui, form, BindingMismatches(form, bindings));
}

// The handler bound to `name`, or nullptr.
template <class Bindings>
auto HandlerFor(const Bindings& bindings, std::string_view name) -> decltype(bindings[0].handler) {
  for (const auto& b : bindings) {
    if (name == b.name) return b.handler;
  }
  return nullptr;
}

// The call of the handler bound to `name` on `logic`; empty when `logic` is null or nothing is
// bound to the name.
template <class Bindings, class Logic>
std::function<void()> BoundCall(const Bindings& bindings, Logic* logic, std::string_view name) {
  const auto handler = HandlerFor(bindings, name);
  if (logic == nullptr || handler == nullptr) return {};
  return [logic, handler] { (logic->*handler)(); };
}

}  // namespace sw
