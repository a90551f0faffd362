// Painting: the controls' colours, the pictures, the lines and the frames with a colour of
// their own.
#include "view_win32/FormWindow.h"

#include <commctrl.h>

#include "app/Geometry.h"
#include "view_win32/Fonts.h"
#include "view_win32/FormTables.h"
#include "view_win32/ResourceIds.h"

namespace sw::win32view {

namespace {

COLORREF ToColorRef(const layout::Color& c) { return RGB(c.red, c.green, c.blue); }

HBITMAP PictureBitmap(layout::Picture picture) {
  static HBITMAP netscape = nullptr, ie = nullptr;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  auto load = [instance](int id) {
    return static_cast<HBITMAP>(
        LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  };
  switch (picture) {
    case layout::Picture::NetscapeLogo:
      if (netscape == nullptr) netscape = load(SW_IDB_NETSCAPE);
      return netscape;
    case layout::Picture::IELogo:
      if (ie == nullptr) ie = load(SW_IDB_IE);
      return ie;
    default:
      return nullptr;
  }
}

}  // namespace

LRESULT FormWindow::ControlColour(HDC dc, HWND control, bool edit) {
  const Child* child = ChildByHwnd(control);
  const layout::Control* c = child != nullptr ? child->control : nullptr;
  if (c != nullptr && c->foreColor) SetTextColor(dc, ToColorRef(*c->foreColor));
  if (c != nullptr && c->backColor) {
    const COLORREF back = ToColorRef(*c->backColor);
    SetBkColor(dc, back);
    if (HBRUSH brush = resources_.Brush(*c->backColor)) return reinterpret_cast<LRESULT>(brush);
  }
  // A locked text box keeps the white of a text box, as the user can still select in it.
  const int sys = edit ? COLOR_WINDOW : COLOR_BTNFACE;
  SetBkColor(dc, GetSysColor(sys));
  if (edit && (c == nullptr || !c->foreColor)) SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(sys));
}

void FormWindow::DrawPicture(const DRAWITEMSTRUCT& item) {
  const Child* child = ChildByHwnd(item.hwndItem);
  if (child == nullptr) return;
  const RECT& r = item.rcItem;
  FillRect(item.hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
  const layout::Control& c = *child->control;
  if (c.picture == layout::Picture::ProgramIcon) {
    if (HICON icon = resources_.PictureIcon()) {
      DrawIconEx(item.hDC, r.left, r.top, icon, r.right - r.left, r.bottom - r.top, 0, nullptr,
                 DI_NORMAL);
    }
    return;
  }
  HBITMAP bitmap = PictureBitmap(c.picture);
  if (bitmap == nullptr) return;
  BITMAP bm{};
  GetObjectW(bitmap, sizeof(bm), &bm);
  HDC mem = CreateCompatibleDC(item.hDC);
  HGDIOBJ old = SelectObject(mem, bitmap);
  SetStretchBltMode(item.hDC, HALFTONE);
  SetBrushOrgEx(item.hDC, 0, 0, nullptr);
  if (c.stretch) {
    StretchBlt(item.hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, mem, 0, 0, bm.bmWidth,
               bm.bmHeight, SRCCOPY);
  } else {
    BitBlt(item.hDC, r.left, r.top, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
  }
  SelectObject(mem, old);
  DeleteDC(mem);
}

LRESULT FormWindow::DrawCaptionLines(const NMCUSTOMDRAW& draw) {
  const Child* child = ChildByHwnd(draw.hdr.hwndFrom);
  if (child == nullptr || child->lines.empty() || draw.dwDrawStage != CDDS_PREPAINT) {
    return CDRF_DODEFAULT;
  }
  // The control has drawn its face; the caption and the focus rectangle are drawn here, as the
  // control draws its own: the lines centred within the caption's margins, the focus inside the
  // edge (one pixel further in on the default button, which has a dark outline).
  HWND button = draw.hdr.hwndFrom;
  const LRESULT cues = SendMessageW(button, WM_QUERYUISTATE, 0, 0);
  const UINT format = DT_CENTER | DT_NOCLIP | ((cues & UISF_HIDEACCEL) ? DT_HIDEPREFIX : 0);
  HDC dc = draw.hdc;
  HGDIOBJ oldFont =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0)));
  RECT room = draw.rc;
  InflateRect(&room, -CaptionMargin(dpi_), 0);
  RECT text = room;
  DrawTextW(dc, child->lines.c_str(), -1, &text, format | DT_CALCRECT);
  // The block of lines centred in the room, each line centred in the block.
  OffsetRect(&text, (room.right - room.left - (text.right - text.left)) / 2,
             (room.bottom - room.top - (text.bottom - text.top)) / 2);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(
      dc, GetSysColor((draw.uItemState & CDIS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  DrawTextW(dc, child->lines.c_str(), -1, &text, format);
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
  if ((draw.uItemState & CDIS_FOCUS) && !(cues & UISF_HIDEFOCUS)) {
    const bool isDefault = (GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    RECT focus = draw.rc;
    InflateRect(&focus, isDefault ? -3 : -2, isDefault ? -3 : -2);
    DrawFocusRect(dc, &focus);
  }
  return CDRF_SKIPDEFAULT;
}

void FormWindow::PaintLines(HDC dc) {
  for (const layout::Control& c : form_.controls) {
    if (c.kind != layout::Kind::Line) continue;
    const layout::PixelRect r = layout::ControlRect(form_, c, dpi_);
    const RECT band{r.left, r.top, r.left + r.width, r.top + r.height};
    HBRUSH brush = CreateSolidBrush(c.foreColor ? ToColorRef(*c.foreColor) : RGB(0, 0, 0));
    FillRect(dc, &band, brush);
    DeleteObject(brush);
  }
}

LRESULT CALLBACK FormWindow::FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                       DWORD_PTR data) {
  if (msg == WM_PAINT) {
    auto* self = reinterpret_cast<FormWindow*>(data);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    self->PaintFrame(hwnd, dc);
    EndPaint(hwnd, &ps);
    return 0;
  }
  if (msg == WM_ERASEBKGND) return TRUE;
  return DefSubclassProc(hwnd, msg, wp, lp);
}

void FormWindow::PaintFrame(HWND frame, HDC dc) {
  const Child* child = ChildByHwnd(frame);
  if (child == nullptr) return;
  const layout::Control& c = *child->control;
  RECT r{};
  GetClientRect(frame, &r);
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(frame, WM_GETFONT, 0, 0));
  HGDIOBJ oldFont = SelectObject(dc, font != nullptr ? font : resources_.Font(form_.font));
  const std::wstring text = Widen(c.caption);
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  // As a group box: an etched rectangle whose top runs through the middle of the caption, the
  // caption a little in from the left edge on the window's background.
  RECT edge = r;
  edge.top += extent.cy / 2;
  DrawEdge(dc, &edge, EDGE_ETCHED, BF_RECT);
  const int indent = layout::ScalePixels(8, dpi_);
  if (!text.empty()) {
    RECT band{indent - 2, 0, indent + extent.cx + 2, extent.cy};
    FillRect(dc, &band, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, c.foreColor ? ToColorRef(*c.foreColor) : GetSysColor(COLOR_BTNTEXT));
    TextOutW(dc, indent, 0, text.c_str(), static_cast<int>(text.size()));
  }
  SelectObject(dc, oldFont);
}

}  // namespace sw::win32view
