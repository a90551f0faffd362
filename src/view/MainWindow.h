#pragma once

#include <QMainWindow>
#include <string>

#include "platform/Form.h"
#include "view/FormBuilder.h"
#include "view/WidgetForm.h"

namespace sw {
class Main;
}

namespace sw::view {

class ViewUi;

// The main window, built from layout::MainForm(): fixed size, no minimise or maximise box, the
// File and Help menus with their shortcuts, the focus on the first Netscape button. Twips are
// converted at 15 to the pixel.
class MainWindow : public WidgetForm<QMainWindow> {
  Q_OBJECT

 public:
  explicit MainWindow(ViewUi& ui);

  // Connects every button and menu item to its handler of main (MainBindings), each run through
  // RunHandler; false, after the error box of BindingsHold, when that table and the layout do not
  // match. A bound name that the builder made no widget for ends the program at once (qFatal).
  [[nodiscard]] bool Bind(Main& main);

  // IForm (sizes, position and caption from WidgetForm)
  void Show() override;
  // Sets the caption. The title follows the next time events are processed, which a busy handler
  // lets happen at most every ViewUi::kProgressIntervalMs: the window system is told at most once a
  // pass and always ends with the latest caption.
  void SetCaption(const std::string& caption) override;
  // The latest caption set, whether or not the title shows it yet.
  std::string Caption() const override;

  const BuiltForm& Controls() const { return built_; }

 protected:
  // Enter that no focused button took presses the default button.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowCaption();

  ViewUi& ui_;
  BuiltForm built_;
  std::string caption_;
  bool titlePending_ = false;
};

}  // namespace sw::view
