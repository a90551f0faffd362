// The window's messages: commands, colours, painting, activation, the cursor, DPI changes and
// closing, each handed to the part that deals with it.
#include "view_win32/FormWindow.h"

#include "view_win32/FormTables.h"
#include "view_win32/SystemIds.h"
#include "view_win32/ViewUi.h"

namespace sw::win32view {

LRESULT CALLBACK FormWindow::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr || self->hwnd_ != hwnd) return DefWindowProcW(hwnd, msg, wp, lp);
  return self->Handle(msg, wp, lp);
}

LRESULT FormWindow::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      const int code = HIWORD(wp);
      if (lp != 0) {
        if (code == BN_SETFOCUS || code == BN_KILLFOCUS) {
          ShowDefaultOn(GetFocus());
          return 0;
        }
        if (code != BN_CLICKED) break;
        const Child* child = ChildById(id);
        if (child == nullptr || child->control->kind != layout::Kind::Button) break;
        events_.OnCommand(child->control->name);
        return 0;
      }
      const std::string name = NameOfCommand(form_, id);
      if (!name.empty()) events_.OnCommand(name);
      return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      const Child* child = ChildByHwnd(reinterpret_cast<HWND>(lp));
      const bool edit = child != nullptr && child->control->kind == layout::Kind::TextBox;
      return ControlColour(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp), edit);
    }
    case WM_CTLCOLOREDIT:
      return ControlColour(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp), true);
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lp);
      if (header->code == NM_CUSTOMDRAW) {
        return DrawCaptionLines(*reinterpret_cast<const NMCUSTOMDRAW*>(lp));
      }
      break;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      if (item->CtlType == ODT_STATIC) {
        DrawPicture(*item);
        return TRUE;
      }
      break;
    }
    case WM_ERASEBKGND: {
      RECT r{};
      GetClientRect(hwnd_, &r);
      FillRect(reinterpret_cast<HDC>(wp), &r, GetSysColorBrush(COLOR_BTNFACE));
      return TRUE;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      PaintLines(dc);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_ACTIVATE:
      // A plain window gives the focus to itself when activated; a dialog gives it back to the
      // control that had it.
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(hwnd_, focus)) lastFocus_ = focus;
      } else if (lastFocus_ != nullptr && IsWindow(lastFocus_)) {
        SetFocus(lastFocus_);
        return 0;
      }
      break;
    case WM_SETCURSOR:
      if (ViewUi::Busy()) {
        SetCursor(WaitCursor());
        return TRUE;
      }
      break;
    case kWmDpiChanged: {
      const auto* suggested = reinterpret_cast<const RECT*>(lp);
      ApplyLayout(LOWORD(wp));
      SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_CLOSE:
      events_.OnClose();
      return 0;
    case WM_DESTROY:
      SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
      hwnd_ = nullptr;
      children_.clear();
      ViewUi::WindowGone();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

}  // namespace sw::win32view
