// The window and its controls: registering the class, making the window and its child windows,
// finding a control, and what the owner asks of the window (size, place, caption, showing).
#include "view_win32/FormWindow.h"

#include <commctrl.h>

#include <algorithm>

#include "app/Geometry.h"
#include "view_win32/Dpi.h"
#include "view_win32/FormTables.h"
#include "view_win32/Menus.h"
#include "view_win32/ResourceIds.h"
#include "view_win32/SystemIds.h"

namespace sw::win32view {

namespace {

constexpr wchar_t kClassName[] = L"ScrubwardenForm";

void RegisterFormClass(HINSTANCE instance) {
  // Every FormWindow uses the one window class, so only the first Create registers it.
  static bool registered = false;
  if (registered) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = DefWindowProcW;  // replaced per window once its object is attached
  wc.hInstance = instance;
  wc.hCursor = ArrowCursor();
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClassName;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(SW_IDI_PROGRAM));
  RegisterClassExW(&wc);
  registered = true;
}

}  // namespace

// Keeps references only: the form and the events object must outlive this one. No window exists
// until Create.
FormWindow::FormWindow(const layout::Form& form, FormEvents& events)
    : form_(form), events_(events) {}

FormWindow::~FormWindow() {
  // The window goes first, so that no message reaches this object once it is gone. The accelerator
  // table belongs to no window and has to be freed separately.
  Destroy();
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

  // Once the window is made, the menu belongs to it and goes with it in DestroyWindow.
  HMENU menu = CreateMenuBar(form_);
  accel_ = CreateAcceleratorTable(form_);

  hwnd_ = CreateWindowExW(exStyle, kClassName, Widen(form_.caption).c_str(), style, CW_USEDEFAULT,
                          CW_USEDEFAULT, 100, 100, form_.showInTaskbar ? nullptr : owner, menu,
                          instance, nullptr);
  if (hwnd_ == nullptr) return;
  // The messages sent inside CreateWindowExW went to DefWindowProcW. The object is stored before
  // the procedure is changed, so that the pointer is there from WndProc's first message on; the
  // controls come later still, so that what they send their parent arrives there too.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FormWindow::WndProc));
  CreateControls();
  // The controls were made with no width or height, so they need this before they can be seen.
  ApplyLayout(DpiOfWindow(hwnd_));
}

void FormWindow::Destroy() {
  if (hwnd_ == nullptr) return;
  HWND hwnd = hwnd_;
  // hwnd_ and children_ stay set for the messages that arrive during this call, which destroys the
  // child windows as well.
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
    children_.push_back({c, child, id, {}});
  }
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

// Measures the whole window, caption and borders included. A twip is 1/1440 inch, so 300 pixels
// are 4500 twips at 96 DPI and 3000 at 144. With no window the rectangle stays zero.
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
  // Asked before ShowWindow changes the answer: a window that was hidden starts at its first
  // control, one already showing keeps the focus it has.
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
  // SetFocus would activate a window that is showing but not active, so in that case the control
  // is only remembered in lastFocus_.
  if (GetActiveWindow() == hwnd_ || !IsWindowVisible(hwnd_)) SetFocus(first);
  ShowDefaultOn(first);
}

void FormWindow::SetCaption(const std::string& caption) {
  SetWindowTextW(hwnd_, Widen(caption).c_str());
}

std::string FormWindow::Caption() const {
  const int length = GetWindowTextLengthW(hwnd_);
  // One more for the terminator, which GetWindowTextW writes but does not count. The length
  // reported can exceed the text, so the string is then cut to what was copied.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(hwnd_, text.data(), length + 1);
  text.resize(static_cast<size_t>(std::max(got, 0)));
  return Narrow(text);
}

}  // namespace sw::win32view
