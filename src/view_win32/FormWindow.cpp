#include "view_win32/FormWindow.h"

#include <commctrl.h>

#include <algorithm>

#include "app/Geometry.h"
#include "view_win32/Dpi.h"
#include "view_win32/Fonts.h"
#include "view_win32/FormTables.h"
#include "view_win32/Menus.h"
#include "view_win32/ResourceIds.h"
#include "view_win32/Win32Ui.h"

namespace sw::win32view {
namespace {

constexpr wchar_t kClassName[] = L"ScrubwardenForm";

bool SameFont(const layout::Font& a, const layout::Font& b) {
  return a.face == b.face && a.points == b.points && a.weight == b.weight &&
         a.charset == b.charset && a.italic == b.italic && a.underline == b.underline;
}

COLORREF ToColorRef(const layout::Color& c) { return RGB(c.red, c.green, c.blue); }

void RegisterFormClass(HINSTANCE instance) {
  static bool registered = false;
  if (registered) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = DefWindowProcW;  // replaced per window once its object is attached
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClassName;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(SW_IDI_PROGRAM));
  RegisterClassExW(&wc);
  registered = true;
}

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

HICON ProgramIcon(int size) {
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(SW_IDI_PROGRAM),
                                       IMAGE_ICON, size, size, 0));
}

// The icon picture is 32 pixels square at 96 DPI.
constexpr int kIconPixels = 32;

}  // namespace

FormWindow::FormWindow(const layout::Form& form, FormEvents& events)
    : form_(form), events_(events) {}

FormWindow::~FormWindow() {
  Destroy();
  FreeFonts();
  if (accel_ != nullptr) DestroyAcceleratorTable(accel_);
}

void FormWindow::Create(HWND owner) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  RegisterFormClass(instance);
  const bool dialog = form_.border == layout::Border::FixedDialog;
  // Fixed size: no sizing border, no minimise or maximise box.
  // No WS_CLIPCHILDREN: group boxes are transparent, the window's background shows through them.
  const DWORD style = (dialog ? WS_POPUP : WS_OVERLAPPED) | WS_CAPTION | WS_SYSMENU;
  DWORD exStyle = WS_EX_CONTROLPARENT;
  if (dialog) exStyle |= WS_EX_DLGMODALFRAME;
  if (form_.showInTaskbar) exStyle |= WS_EX_APPWINDOW;

  HMENU menu = CreateMenuBar(form_);
  accel_ = CreateAcceleratorTable(form_);

  hwnd_ = CreateWindowExW(exStyle, kClassName, Widen(form_.caption).c_str(), style, CW_USEDEFAULT,
                          CW_USEDEFAULT, 100, 100, form_.showInTaskbar ? nullptr : owner, menu,
                          instance, nullptr);
  if (hwnd_ == nullptr) return;
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FormWindow::WndProc));
  CreateControls();
  ApplyLayout(DpiOfWindow(hwnd_));
}

void FormWindow::Destroy() {
  if (hwnd_ == nullptr) return;
  HWND hwnd = hwnd_;
  DestroyWindow(hwnd);
  hwnd_ = nullptr;
  children_.clear();
}

void FormWindow::CreateControls() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  for (const layout::Control* c : CreationOrder(form_)) {
    const wchar_t* cls = nullptr;
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    DWORD exStyle = 0;
    switch (c->kind) {
      case layout::Kind::Frame:
        cls = L"BUTTON";
        style |= BS_GROUPBOX;
        break;
      case layout::Kind::Button:
        cls = L"BUTTON";
        style |= (c->isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | BS_NOTIFY;
        break;
      case layout::Kind::Label:
        cls = L"STATIC";
        style |= c->centred ? SS_CENTER : SS_LEFT;
        if (c->border) exStyle |= WS_EX_STATICEDGE;
        break;
      case layout::Kind::Image:
      case layout::Kind::PictureBox:
        cls = L"STATIC";
        style |= SS_OWNERDRAW;
        if (c->border) exStyle |= WS_EX_STATICEDGE;
        break;
      case layout::Kind::TextBox:
        cls = L"EDIT";
        style |= ES_AUTOVSCROLL;
        if (c->multiLine) style |= ES_MULTILINE;
        if (c->locked) style |= ES_READONLY;
        if (c->verticalScrollBar) style |= WS_VSCROLL;
        exStyle |= WS_EX_CLIENTEDGE;
        break;
      case layout::Kind::Line:
        continue;  // painted by the window
    }
    if (c->tabStop) style |= WS_TABSTOP;
    const int id = ControlId(form_, c->name);
    HWND child =
        CreateWindowExW(exStyle, cls, Widen(c->caption).c_str(), style, 0, 0, 0, 0, hwnd_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    if (child == nullptr) continue;
    // Keep Win32 Z order = creation order, whatever the system inserts new windows at.
    SetWindowPos(child, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Group boxes draw their caption in the theme's colour, whatever the parent asks for; a
    // frame with a colour of its own is painted here.
    if (c->kind == layout::Kind::Frame && c->foreColor) {
      SetWindowSubclass(child, &FormWindow::FrameProc, 1, reinterpret_cast<DWORD_PTR>(this));
    }
    children_.push_back({c, child, id});
  }
}

void FormWindow::FitCaption(HWND button, const layout::Control& c, HFONT font, int width) {
  HDC dc = GetDC(button);
  HGDIOBJ old = SelectObject(dc, font);
  const std::wstring text = ButtonText(dc, Widen(c.caption), width, dpi_);
  SelectObject(dc, old);
  ReleaseDC(button, dc);
  LONG_PTR style = GetWindowLongPtrW(button, GWL_STYLE) & ~static_cast<LONG_PTR>(BS_MULTILINE);
  if (text.find(L'\n') != std::wstring::npos) style |= BS_MULTILINE;
  SetWindowLongPtrW(button, GWL_STYLE, style);
  SetWindowTextW(button, text.c_str());
}

void FormWindow::FreeFonts() {
  for (auto& [font, handle] : fonts_) DeleteObject(handle);
  fonts_.clear();
  for (HBRUSH brush : brushes_) DeleteObject(brush);
  brushes_.clear();
  for (HICON* icon : {&bigIcon_, &smallIcon_, &pictureIcon_}) {
    if (*icon != nullptr) DestroyIcon(*icon);
    *icon = nullptr;
  }
  formFont_ = nullptr;
}

HFONT FormWindow::FontFor(const layout::Font& font) {
  for (auto& [known, handle] : fonts_) {
    if (SameFont(known, font)) return handle;
  }
  const LOGFONTW lf = LogFontAt(font, dpi_);
  HFONT handle = CreateFontIndirectW(&lf);
  fonts_.emplace_back(font, handle);
  return handle;
}

void FormWindow::ApplyLayout(int dpi) {
  FreeFonts();
  dpi_ = dpi;
  formFont_ = FontFor(form_.font);
  for (const Child& child : children_) {
    const layout::Control& c = *child.control;
    layout::PixelRect r = layout::ControlRect(form_, c, dpi);
    if (c.autoSize && c.picture == layout::Picture::ProgramIcon) {
      r.width = r.height = layout::ScalePixels(kIconPixels, dpi);
    }
    SetWindowPos(child.hwnd, nullptr, r.left, r.top, r.width, r.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    HFONT font = c.font ? FontFor(*c.font) : formFont_;
    SendMessageW(child.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (c.kind == layout::Kind::Button) FitCaption(child.hwnd, c, font, r.width);
  }
  pictureIcon_ = ProgramIcon(layout::ScalePixels(kIconPixels, dpi));
  bigIcon_ = ProgramIcon(SystemMetricForDpi(SM_CXICON, dpi));
  smallIcon_ = ProgramIcon(SystemMetricForDpi(SM_CXSMICON, dpi));
  SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
  SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));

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
}

HWND FormWindow::Control(std::string_view name) const {
  for (const Child& child : children_) {
    if (child.control->name == name) return child.hwnd;
  }
  return nullptr;
}

const FormWindow::Child* FormWindow::ChildByHwnd(HWND hwnd) const {
  for (const Child& child : children_) {
    if (child.hwnd == hwnd) return &child;
  }
  return nullptr;
}

const FormWindow::Child* FormWindow::ChildById(int id) const {
  for (const Child& child : children_) {
    if (child.id == id) return &child;
  }
  return nullptr;
}

double FormWindow::OuterWidthTwips() const {
  RECT r{};
  GetWindowRect(hwnd_, &r);
  return layout::PixelsToTwips(r.right - r.left, dpi_);
}

double FormWindow::OuterHeightTwips() const {
  RECT r{};
  GetWindowRect(hwnd_, &r);
  return layout::PixelsToTwips(r.bottom - r.top, dpi_);
}

void FormWindow::MoveTwips(double left, double top) {
  // The screen's twips: positions are on the whole desktop, not on this window's monitor.
  const int screenDpi = ScreenDpi();
  SetWindowPos(hwnd_, nullptr, layout::TwipsToPixels(left, screenDpi),
               layout::TwipsToPixels(top, screenDpi), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::Show() {
  const bool wasVisible = IsWindowVisible(hwnd_) != FALSE;
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
  SetActiveWindow(hwnd_);
  if (!wasVisible || lastFocus_ == nullptr) FocusFirst();
}

void FormWindow::Hide() {
  ShowWindow(hwnd_, SW_HIDE);
  lastFocus_ = nullptr;
}

void FormWindow::FocusFirst() {
  const std::vector<const layout::Control*> order = layout::FocusOrder(form_);
  if (order.empty()) return;
  HWND first = Control(order.front()->name);
  if (first == nullptr) return;
  lastFocus_ = first;
  if (GetActiveWindow() == hwnd_ || !IsWindowVisible(hwnd_)) SetFocus(first);
  ShowDefaultOn(first);
}

void FormWindow::SetCaption(const std::string& caption) {
  SetWindowTextW(hwnd_, Widen(caption).c_str());
}

std::string FormWindow::Caption() const {
  const int length = GetWindowTextLengthW(hwnd_);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(hwnd_, text.data(), length + 1);
  text.resize(static_cast<size_t>(std::max(got, 0)));
  return Narrow(text);
}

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

LRESULT FormWindow::ControlColour(HDC dc, HWND control, bool edit) {
  const Child* child = ChildByHwnd(control);
  const layout::Control* c = child != nullptr ? child->control : nullptr;
  if (c != nullptr && c->foreColor) SetTextColor(dc, ToColorRef(*c->foreColor));
  if (c != nullptr && c->backColor) {
    const COLORREF back = ToColorRef(*c->backColor);
    SetBkColor(dc, back);
    for (HBRUSH brush : brushes_) {
      LOGBRUSH lb{};
      if (GetObjectW(brush, sizeof(lb), &lb) != 0 && lb.lbColor == back) {
        return reinterpret_cast<LRESULT>(brush);
      }
    }
    brushes_.push_back(CreateSolidBrush(back));
    return reinterpret_cast<LRESULT>(brushes_.back());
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
    if (pictureIcon_ != nullptr) {
      DrawIconEx(item.hDC, r.left, r.top, pictureIcon_, r.right - r.left, r.bottom - r.top, 0,
                 nullptr, DI_NORMAL);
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
  HGDIOBJ oldFont = SelectObject(dc, font != nullptr ? font : formFont_);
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
      if (Win32Ui::Busy()) {
        SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32514)));  // IDC_WAIT
        return TRUE;
      }
      break;
    case 0x02E0: {  // WM_DPICHANGED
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
      Win32Ui::WindowGone();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

}  // namespace sw::win32view
