#include "view_win32/AboutDialog.h"

#include "app/AboutBindings.h"
#include "app/MainLayout.h"
#include "view_win32/FormTables.h"

namespace sw::win32view {

AboutDialog::AboutDialog(ViewUi& ui) : ui_(ui), window_(layout::AboutForm(), *this) {
  ui_.AddWindow(window_);
}

AboutDialog::~AboutDialog() {
  window_.Destroy();
  if (owner_ != nullptr) DestroyWindow(owner_);
}

void AboutDialog::Create() {
  // A hidden top-level window owns the dialog, so that it gets no taskbar button.
  owner_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  window_.Create(owner_);
}

bool AboutDialog::Bind(frmAbout& about) {
  if (!BindingsHold(ui_, layout::AboutForm(), AboutBindings())) return false;
  about_ = &about;
  return true;
}

void AboutDialog::SetInfoText(const std::string& text) {
  if (HWND info = window_.Control(kAboutInfoBox)) {
    SetWindowTextW(info, Widen(text).c_str());
  }
}

void AboutDialog::Unload() {
  if (window_.Hwnd() == nullptr || !IsWindowVisible(window_.Hwnd())) return;
  window_.Hide();
  if (about_ != nullptr) about_->Unloaded();
  ViewUi::WindowGone();
}

void AboutDialog::OnClose() { Unload(); }

void AboutDialog::OnCommand(const std::string& name) {
  if (auto call = BoundCall(AboutBindings(), about_, name)) RunHandler(ui_, call);
}

}  // namespace sw::win32view
