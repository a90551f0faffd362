#include "app/Bindings.h"

#include <set>

#include "app/MainLayout.h"
#include "platform/Ui.h"

namespace sw {

std::vector<std::string> NameMismatches(const layout::Form& form,
                                        const std::vector<std::string_view>& bound) {
  std::set<std::string, std::less<>> clickable;
  for (const layout::Control& c : form.controls) {
    if (c.kind == layout::Kind::Button) clickable.insert(c.name);
  }
  for (const layout::Menu& menu : form.menus) {
    for (const layout::MenuItem& item : menu.items) clickable.insert(item.name);
  }
  std::vector<std::string> mismatches;
  std::set<std::string, std::less<>> seen;
  for (const std::string_view name : bound) {
    if (!seen.emplace(name).second) mismatches.push_back(std::string(name) + ": bound twice");
    if (clickable.count(name) == 0) {
      mismatches.push_back(std::string(name) + ": no such button or menu item");
    }
  }
  for (const std::string& name : clickable) {
    if (seen.count(name) == 0) mismatches.push_back(name + ": no handler");
  }
  return mismatches;
}

bool RefuseMismatches(IUi& ui, const layout::Form& form,
                      const std::vector<std::string>& mismatches) {
  if (mismatches.empty()) return true;
  std::string text = "The buttons and menus of " + form.name + " do not match their handlers:";
  for (const std::string& m : mismatches) text += "\n" + m;
  ui.ShowMessage(text, mb::kError);
  return false;
}

}  // namespace sw
