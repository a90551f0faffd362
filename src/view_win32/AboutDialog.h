#pragma once

#include "app/frmAbout.h"
#include "view_win32/FormWindow.h"
#include "view_win32/ViewUi.h"

namespace sw::win32view {

// The About dialog: modeless, one instance, without a taskbar button (it is owned by a hidden
// window of the program, not by the main window, which may close before it). Unloading hides it;
// the next load centres it and fills its text again.
class AboutDialog : public IAboutView, private FormEvents {
 public:
  explicit AboutDialog(ViewUi& ui);
  ~AboutDialog() override;

  void Create();
  // Connects the buttons to about by the one table of bindings; false, after the error box of
  // BindingsHold, when that table and the layout do not match.
  [[nodiscard]] bool Bind(frmAbout& about);
  FormWindow& Window() { return window_; }

  double OuterWidth() const override { return window_.OuterWidthTwips(); }
  double OuterHeight() const override { return window_.OuterHeightTwips(); }
  void Move(double left, double top) override { window_.MoveTwips(left, top); }
  void Show() override { window_.Show(); }
  void SetCaption(const std::string& caption) override { window_.SetCaption(caption); }
  std::string Caption() const override { return window_.Caption(); }
  void SetInfoText(const std::string& text) override;
  void Unload() override;

 private:
  void OnCommand(const std::string& name) override;
  void OnClose() override;

  ViewUi& ui_;
  FormWindow window_;
  HWND owner_ = nullptr;
  frmAbout* about_ = nullptr;
};

}  // namespace sw::win32view
