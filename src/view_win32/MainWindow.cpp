#include "view_win32/MainWindow.h"

#include "app/Main.h"
#include "app/MainBindings.h"
#include "app/MainLayout.h"
#include "platform/RunTimeError.h"
#include "view_win32/Geometry.h"

namespace sw::win32view {

MainWindow::MainWindow(Win32Ui& ui) : ui_(ui), window_(layout::MainForm(), *this) {
  ui_.AddWindow(window_);
}

void MainWindow::SetCaption(const std::string& caption) {
  window_.SetCaption(caption);
  Win32Ui::ShowProgress(false);
}

bool MainWindow::Bind(Main& main) {
  const std::vector<std::string> mismatches = BindingMismatches(layout::MainForm(), MainBindings());
  if (!mismatches.empty()) {
    std::string text = "The main window's buttons and menus do not match their handlers:";
    for (const std::string& m : mismatches) text += "\n" + m;
    MessageBoxW(nullptr, Widen(text).c_str(), Widen(kAppTitle).c_str(), MB_ICONERROR);
    return false;
  }
  main_ = &main;
  return true;
}

void MainWindow::OnCommand(const std::string& name) {
  if (main_ == nullptr) return;
  for (const MainBinding& b : MainBindings()) {
    if (name != b.name) continue;
    Main& main = *main_;
    const auto handler = b.handler;
    RunHandler(ui_, [&main, handler] { (main.*handler)(); });
    return;
  }
}

}  // namespace sw::win32view
