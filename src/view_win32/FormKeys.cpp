// The keyboard as in a dialog: accelerators, Enter, Esc, Tab and the arrows, and which button
// shows as the default.
#include "view_win32/FormWindow.h"

#include "view_win32/FormTables.h"

namespace sw::win32view {

std::string FormWindow::PushedButtonForEnter() const {
  if (const Child* focused = ChildByHwnd(GetFocus())) {
    if (focused->control->kind == layout::Kind::Button) return focused->control->name;
  }
  for (const layout::Control& c : form_.controls) {
    if (c.kind == layout::Kind::Button && c.isDefault) return c.name;
  }
  return {};
}

bool FormWindow::PreTranslate(MSG& msg) {
  if (hwnd_ == nullptr || (msg.hwnd != hwnd_ && !IsChild(hwnd_, msg.hwnd))) return false;
  if (accel_ != nullptr && TranslateAcceleratorW(hwnd_, accel_, &msg)) return true;
  if (msg.message == WM_KEYDOWN) {
    const bool plain =
        GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0 && GetKeyState(VK_SHIFT) >= 0;
    if (msg.wParam == VK_RETURN && plain) {
      const std::string name = PushedButtonForEnter();
      if (!name.empty()) {
        events_.OnCommand(name);
        return true;
      }
    }
    // Tab and the arrows on a button move the focus in the table's focus order; the Z order that
    // the dialog manager would follow is the order of overlap.
    const bool shiftOnly =
        GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0;
    const Child* focused = ChildByHwnd(GetFocus());
    const bool onButton = focused != nullptr && focused->control->kind == layout::Kind::Button;
    int step = 0;
    if (msg.wParam == VK_TAB && (plain || shiftOnly)) step = plain ? 1 : -1;
    if (onButton && plain && (msg.wParam == VK_DOWN || msg.wParam == VK_RIGHT)) step = 1;
    if (onButton && plain && (msg.wParam == VK_UP || msg.wParam == VK_LEFT)) step = -1;
    if (step != 0) {
      const std::string next =
          NextInFocusOrder(form_, focused != nullptr ? focused->control->name : "", step > 0);
      if (HWND target = Control(next)) {
        SetFocus(target);
        if (ChildByHwnd(target)->control->kind == layout::Kind::TextBox) {
          SendMessageW(target, EM_SETSEL, 0, -1);
        }
      }
      return true;
    }
    if (msg.wParam == VK_ESCAPE && plain) {
      for (const layout::Control& c : form_.controls) {
        if (c.kind == layout::Kind::Button && c.isCancel) {
          events_.OnCommand(c.name);
          return true;
        }
      }
    }
  }
  return IsDialogMessageW(hwnd_, &msg) != FALSE;
}

void FormWindow::ShowDefaultOn(HWND focused) {
  // As in a dialog: the focused button looks like the default, else the window's default does.
  const Child* focusedChild = ChildByHwnd(focused);
  const bool onButton =
      focusedChild != nullptr && focusedChild->control->kind == layout::Kind::Button;
  for (const Child& child : children_) {
    if (child.control->kind != layout::Kind::Button) continue;
    const bool isDefault = onButton ? child.hwnd == focused : child.control->isDefault;
    const LONG_PTR lines = GetWindowLongPtrW(child.hwnd, GWL_STYLE) & BS_MULTILINE;
    SendMessageW(child.hwnd, BM_SETSTYLE,
                 (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | static_cast<WPARAM>(lines), TRUE);
  }
}

}  // namespace sw::win32view
