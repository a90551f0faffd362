#include "view_win32/ViewUi.h"

#include <algorithm>

#include "app/TopLevel.h"
#include "platform/RunTimeError.h"
#include "view_win32/FormTables.h"
#include "view_win32/FormWindow.h"
#include "view_win32/SystemIds.h"

namespace sw::win32view {
namespace {

ViewUi* gUi = nullptr;
bool gBusy = false;

}  // namespace

ViewUi::ViewUi() { gUi = this; }

ViewUi::~ViewUi() {
  if (gUi == this) gUi = nullptr;
}

void ViewUi::AddWindow(FormWindow& window) { windows_.push_back(&window); }

bool ViewUi::Busy() { return gBusy; }

HWND ViewUi::OwnerWindow() const {
  HWND active = GetActiveWindow();
  for (FormWindow* w : windows_) {
    if (w->Hwnd() != nullptr && w->Hwnd() == active) return active;
  }
  for (FormWindow* w : windows_) {
    if (w->IsOpen()) return w->Hwnd();
  }
  return nullptr;
}

int ViewUi::ShowMessage(const std::string& text, int style,
                        const std::optional<std::string>& caption) {
  // A busy cursor must not hide that the box waits for the user.
  const bool busy = gBusy;
  gBusy = false;
  if (busy) SetCursor(ArrowCursor());
  const int answer =
      MessageBoxW(OwnerWindow(), Widen(text).c_str(), Widen(caption.value_or(kAppTitle)).c_str(),
                  static_cast<UINT>(style));
  gBusy = busy;
  if (busy) SetCursor(WaitCursor());
  if (style != mb::kQuestion) return mb::kOk;
  return answer == IDYES ? mb::kYes : mb::kNo;
}

void ViewUi::SetBusyCursor(bool busy) {
  if (busy == gBusy) return;
  gBusy = busy;
  SetCursor(busy ? WaitCursor() : ArrowCursor());
  ShowProgress(true);
}

void ViewUi::EndProgram(int exitCode) {
  ended_ = true;
  exitCode_ = exitCode;
  if (gBusy) {
    gBusy = false;
    SetCursor(ArrowCursor());
  }
  for (FormWindow* w : windows_) w->Destroy();
  PostQuitMessage(exitCode);
}

void ViewUi::WindowGone() {
  if (gUi == nullptr || gUi->ended_) return;
  const bool anyOpen = std::any_of(gUi->windows_.begin(), gUi->windows_.end(),
                                   [](FormWindow* w) { return w->IsOpen(); });
  if (!anyOpen) {
    gUi->ended_ = true;
    PostQuitMessage(gUi->exitCode_);
  }
}

void ViewUi::ShowProgress(bool force) {
  // GetTickCount wraps after 49.7 days; the unsigned difference does not mind.
  static DWORD last = 0;
  static bool painted = false;
  const DWORD now = GetTickCount();
  if (!force && painted && now - last < 30) return;
  // Paint messages only (sent messages are handled by PeekMessage as well): clicks and keys stay
  // queued, so no other handler starts while this one runs.
  MSG msg;
  for (int i = 0; i < 256 && PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i) {
    DispatchMessageW(&msg);
  }
  last = GetTickCount();
  painted = true;
}

void RunHandler(ViewUi& ui, const std::function<void()>& handler) {
  if (ui.HasEnded()) return;
  RunGuarded(ui, handler);
}

}  // namespace sw::win32view
