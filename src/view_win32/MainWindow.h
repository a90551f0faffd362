#pragma once

#include "platform/Form.h"
#include "view_win32/FormWindow.h"
#include "view_win32/ViewUi.h"

namespace sw {
class Main;
}

namespace sw::win32view {

// The main window: the layout table's controls and menus, its buttons and menu items bound to
// the handlers of Main by MainBindings(). The close box closes it; the program ends once no window
// is left.
class MainWindow : public IForm, private FormEvents {
 public:
  explicit MainWindow(ViewUi& ui);

  void Create() { window_.Create(nullptr); }
  // Connects the buttons and menu items to Main by the one table of bindings; false, after the
  // error box of BindingsHold, when that table and the layout do not match.
  [[nodiscard]] bool Bind(Main& main);
  FormWindow& Window() { return window_; }

  double OuterWidth() const override { return window_.OuterWidthTwips(); }
  double OuterHeight() const override { return window_.OuterHeightTwips(); }
  void Move(double left, double top) override { window_.MoveTwips(left, top); }
  void Show() override { window_.Show(); }
  // The caption shows at once, also while a handler keeps the thread busy.
  void SetCaption(const std::string& caption) override;
  std::string Caption() const override { return window_.Caption(); }

 private:
  void OnCommand(const std::string& name) override;
  void OnClose() override { window_.Destroy(); }

  ViewUi& ui_;
  FormWindow window_;
  Main* main_ = nullptr;
};

}  // namespace sw::win32view
