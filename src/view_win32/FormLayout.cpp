// Places, fonts and icons at the window's DPI, redone when the DPI changes.
#include "view_win32/FormWindow.h"

#include "app/Geometry.h"
#include "view_win32/Dpi.h"
#include "view_win32/Fonts.h"
#include "view_win32/FormTables.h"

namespace sw::win32view {

void FormWindow::FitCaption(Child& button, HFONT font, int width) {
  const std::wstring caption = Widen(button.control->caption);
  HDC dc = GetDC(button.hwnd);
  HGDIOBJ old = SelectObject(dc, font);
  const std::wstring lines = ButtonText(dc, caption, width, dpi_);
  SelectObject(dc, old);
  ReleaseDC(button.hwnd, dc);
  // The control keeps the caption whole, for screen readers and automation; the window draws
  // the lines. BS_MULTILINE lets a control that sends no custom draw wrap the caption itself.
  button.lines = lines != caption ? lines : std::wstring();
  LONG_PTR style = GetWindowLongPtrW(button.hwnd, GWL_STYLE) & ~static_cast<LONG_PTR>(BS_MULTILINE);
  if (!button.lines.empty()) style |= BS_MULTILINE;
  SetWindowLongPtrW(button.hwnd, GWL_STYLE, style);
  SetWindowTextW(button.hwnd, caption.c_str());
}

void FormWindow::ApplyLayout(int dpi) {
  // The new fonts, brushes and icons first: the controls keep the old ones until they have the
  // new, and a set that cannot be made whole leaves the window with the one it has.
  FormResources next;
  if (next.Make(form_, dpi) || resources_.Empty()) resources_.Swap(next);
  dpi_ = dpi;
  HFONT formFont = resources_.Font(form_.font);
  for (Child& child : children_) {
    const layout::Control& c = *child.control;
    layout::PixelRect r = layout::ControlRect(form_, c, dpi);
    if (c.autoSize && c.picture == layout::Picture::ProgramIcon) {
      r.width = r.height = layout::ScalePixels(kIconPixels, dpi);
    }
    SetWindowPos(child.hwnd, nullptr, r.left, r.top, r.width, r.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    HFONT font = c.font ? resources_.Font(*c.font) : formFont;
    SendMessageW(child.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (c.kind == layout::Kind::Button) FitCaption(child, font, r.width);
  }
  SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(resources_.BigIcon()));
  SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(resources_.SmallIcon()));

  // The client area has the table's size; a menu bar that wraps is measured, not guessed.
  const layout::PixelRect client = layout::ClientRect(form_, dpi);
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE));
  RECT outer = OuterRectForClient(RECT{0, 0, client.width, client.height}, style, exStyle,
                                  GetMenu(hwnd_) != nullptr, dpi);
  SetWindowPos(hwnd_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT actual{};
  GetClientRect(hwnd_, &actual);
  const int dw = client.width - (actual.right - actual.left);
  const int dh = client.height - (actual.bottom - actual.top);
  if (dw != 0 || dh != 0) {
    RECT w{};
    GetWindowRect(hwnd_, &w);
    SetWindowPos(hwnd_, nullptr, 0, 0, w.right - w.left + dw, w.bottom - w.top + dh,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  InvalidateRect(hwnd_, nullptr, TRUE);
  // The old set, now in `next`, is freed here: nothing uses it any more.
}

}  // namespace sw::win32view
