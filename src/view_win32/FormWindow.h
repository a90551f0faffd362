#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/MainLayout.h"
#include "view_win32/FormResources.h"

namespace sw::win32view {

// What a window built from a layout table reports to its owner.
class FormEvents {
 public:
  virtual ~FormEvents() = default;
  // A button was pressed (click, Space, Enter) or a menu item chosen (click or accelerator).
  virtual void OnCommand(const std::string& name) = 0;
  // The close box or the system menu's Close.
  virtual void OnClose() = 0;
};

// A top-level window and its controls, made from a layout table with the system's own controls:
// BUTTON group boxes for frames, push buttons, STATIC labels and owner-drawn pictures, an EDIT
// for text boxes; lines are painted. Places and fonts follow the window's DPI and are redone when
// it changes (per-monitor DPI).
// Its parts, by concern: FormWindow.cpp makes the window and its controls, FormLayout.cpp places
// them at the DPI, FormResources its fonts, brushes and icons, FormKeys.cpp the keyboard,
// FormPaint.cpp the painting, FormMessages.cpp the window procedure.
class FormWindow {
 public:
  FormWindow(const layout::Form& form, FormEvents& events);
  ~FormWindow();
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  // Makes the window, hidden. A window that shows no taskbar button is owned by `owner`, a hidden
  // window of the program.
  void Create(HWND owner);
  void Destroy();
  HWND Hwnd() const { return hwnd_; }
  bool IsOpen() const { return hwnd_ != nullptr && IsWindowVisible(hwnd_); }
  HWND Control(std::string_view name) const;
  int Dpi() const { return dpi_; }

  double OuterWidthTwips() const;
  double OuterHeightTwips() const;
  void MoveTwips(double left, double top);
  // Shows and raises the window; the focus goes back where it was, or to the first control.
  void Show();
  void Hide();
  void FocusFirst();
  void SetCaption(const std::string& caption);
  std::string Caption() const;

  // Keyboard handling of a dialog for messages of this window: the accelerators, Enter on the
  // focused button (else the default button), Esc on the cancel button, Tab and the arrows.
  bool PreTranslate(MSG& msg);

 private:
  struct Child {
    const layout::Control* control = nullptr;
    HWND hwnd = nullptr;
    int id = 0;
    // A button whose caption takes more than one line at this DPI: the lines the window draws
    // for it (the control itself holds the caption as it is). Empty: the control draws it.
    std::wstring lines;
  };

  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                    DWORD_PTR data);
  void PaintFrame(HWND frame, HDC dc);
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  void CreateControls();
  void ApplyLayout(int dpi);
  // The button's caption in `font` at the window's DPI, on more lines where one does not fit.
  void FitCaption(Child& button, HFONT font, int width);
  // Draws the lines of a button whose caption takes more than one line (custom draw).
  LRESULT DrawCaptionLines(const NMCUSTOMDRAW& draw);
  const Child* ChildByHwnd(HWND hwnd) const;
  const Child* ChildById(int id) const;
  LRESULT ControlColour(HDC dc, HWND control, bool edit);
  void DrawPicture(const DRAWITEMSTRUCT& item);
  void PaintLines(HDC dc);
  void ShowDefaultOn(HWND focused);
  std::string PushedButtonForEnter() const;

  const layout::Form& form_;
  FormEvents& events_;
  HWND hwnd_ = nullptr;
  HACCEL accel_ = nullptr;
  FormResources resources_;
  std::vector<Child> children_;
  HWND lastFocus_ = nullptr;
  int dpi_ = 96;
};

}  // namespace sw::win32view
