#include "view_win32/MainWindow.h"

#include "app/Main.h"
#include "app/MainLayout.h"

namespace sw::win32view {
namespace {

using Handler = void (Main::*)();

struct Binding {
  const char* name;  // a control or a menu item
  Handler handler;
};

constexpr Binding kBindings[] = {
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

MainWindow::MainWindow(Win32Ui& ui) : ui_(ui), window_(layout::MainForm(), *this) {
  ui_.AddWindow(window_);
}

void MainWindow::SetCaption(const std::string& caption) {
  window_.SetCaption(caption);
  Win32Ui::ShowProgress(false);
}

void MainWindow::OnCommand(const std::string& name) {
  if (main_ == nullptr) return;
  for (const Binding& b : kBindings) {
    if (name != b.name) continue;
    Main& main = *main_;
    const Handler handler = b.handler;
    RunHandler(ui_, [&main, handler] { (main.*handler)(); });
    return;
  }
}

}  // namespace sw::win32view
