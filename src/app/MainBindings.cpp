#include "app/MainBindings.h"

#include <set>

#include "app/Main.h"
#include "app/MainLayout.h"

namespace sw {
namespace {

constexpr MainBinding kBindings[] = {
    {"cmdKillNS", &Main::cmdKillNS_Click},
    {"cmdKillNScookies", &Main::cmdKillNScookies_Click},
    {"cmdKillNSCache", &Main::cmdKillNSCache_Click},
    {"cmdKillNSAll", &Main::cmdKillNSAll_Click},
    {"cmdKillIE", &Main::cmdKillIE_Click},
    {"cmdKillIECookies", &Main::cmdKillIECookies_Click},
    {"cmdKillIECache", &Main::cmdKillIECache_Click},
    {"cmdKillIEAll", &Main::cmdKillIEAll_Click},
    {"Exit", &Main::Exit_Click},
    {"About", &Main::About_Click},
};

}  // namespace

std::span<const MainBinding> MainBindings() { return kBindings; }

std::vector<std::string> BindingMismatches(const layout::Form& form,
                                           std::span<const MainBinding> bindings) {
  std::set<std::string> clickable;
  for (const layout::Control& c : form.controls) {
    if (c.kind == layout::Kind::Button) clickable.insert(c.name);
  }
  for (const layout::Menu& menu : form.menus) {
    for (const layout::MenuItem& item : menu.items) clickable.insert(item.name);
  }
  std::vector<std::string> mismatches;
  std::set<std::string> bound;
  for (const MainBinding& b : bindings) {
    if (!bound.insert(b.name).second) mismatches.push_back(std::string(b.name) + ": bound twice");
    if (clickable.count(b.name) == 0) {
      mismatches.push_back(std::string(b.name) + ": no such button or menu item");
    }
  }
  for (const std::string& name : clickable) {
    if (bound.count(name) == 0) mismatches.push_back(name + ": no handler");
  }
  return mismatches;
}

}  // namespace sw
