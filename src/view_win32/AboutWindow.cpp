#include "view_win32/AboutWindow.h"

#include "app/AboutBindings.h"
#include "app/MainLayout.h"
#include "view_win32/FormTables.h"

namespace sw::win32view {

AboutWindow::AboutWindow(Win32Ui& ui) : ui_(ui), window_(layout::AboutForm(), *this) {
  ui_.AddWindow(window_);
}

AboutWindow::~AboutWindow() {
  window_.Destroy();
  if (owner_ != nullptr) DestroyWindow(owner_);
}

void AboutWindow::Create() {
  // A hidden top-level window owns the dialog, so that it gets no taskbar button.
  owner_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  window_.Create(owner_);
}

bool AboutWindow::Bind(frmAbout& about) {
  if (!BindingsHold(ui_, layout::AboutForm(), AboutBindings())) return false;
  about_ = &about;
  return true;
}

void AboutWindow::SetInfoText(const std::string& text) {
  if (HWND info = window_.Control(kAboutInfoBox)) {
    SetWindowTextW(info, Widen(text).c_str());
  }
}

void AboutWindow::Unload() {
  if (window_.Hwnd() == nullptr || !IsWindowVisible(window_.Hwnd())) return;
  window_.Hide();
  if (about_ != nullptr) about_->Unloaded();
  Win32Ui::WindowGone();
}

void AboutWindow::OnClose() { Unload(); }

void AboutWindow::OnCommand(const std::string& name) {
  if (about_ == nullptr) return;
  if (const auto handler = HandlerFor(AboutBindings(), name)) {
    frmAbout& about = *about_;
    RunHandler(ui_, [&about, handler] { (about.*handler)(); });
  }
}

}  // namespace sw::win32view
