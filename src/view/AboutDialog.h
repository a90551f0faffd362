#pragma once

#include <QDialog>

#include "app/frmAbout.h"
#include "view/FormBuilder.h"
#include "view/WidgetForm.h"

namespace sw::view {

class ViewUi;

// The About dialog, built from layout::AboutForm(): a fixed dialog frame with a close box, no
// parent (so it counts as an open window of the program) and no taskbar entry, modeless. OK, Esc,
// Enter on OK and the close box all close it; the logic learns of every closing through
// frmAbout::Unloaded.
class AboutDialog : public WidgetForm<QDialog, IAboutView> {
  Q_OBJECT

 public:
  explicit AboutDialog(ViewUi& ui);

  // Connects the buttons to the handlers of about (AboutBindings) and reports each closing to it;
  // false, after the error box of BindingsHold, when that table and the layout do not match.
  [[nodiscard]] bool Bind(frmAbout& about);

  // IForm (sizes, position and caption from WidgetForm)
  void Show() override;
  void SetCaption(const std::string& caption) override;
  // IAboutView
  void SetInfoText(const std::string& text) override;
  void Unload() override;

  const BuiltForm& Controls() const { return built_; }

 protected:
  // Esc presses the cancel button, so it runs that button's handler.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  ViewUi& ui_;
  BuiltForm built_;
};

}  // namespace sw::view
