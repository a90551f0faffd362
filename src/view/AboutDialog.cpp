#include "view/AboutDialog.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/AboutBindings.h"
#include "app/MainLayout.h"
#include "view/Appearance.h"
#include "view/ViewUi.h"

namespace sw::view {

AboutDialog::AboutDialog(ViewUi& ui) : WidgetForm(nullptr), ui_(ui) {
  const layout::Form& form = layout::AboutForm();
  setObjectName(QString::fromStdString(form.name));
  setWindowTitle(QString::fromStdString(form.caption));
  setWindowIcon(PictureFor(form.icon));
  // No parent: it is one of the windows that keep the program running.
  setWindowFlags(WindowFlagsFor(form));
  setModal(false);
  built_ = BuildForm(form, this);
  if (built_.firstFocus != nullptr) built_.firstFocus->setFocus();
}

bool AboutDialog::Bind(frmAbout& about) {
  if (!BindingsHold(ui_, layout::AboutForm(), AboutBindings())) return false;
  for (const AboutBinding& b : AboutBindings()) {
    auto* button = built_.Get<QPushButton>(b.name);
    // A button that silently does nothing is worse than a program that refuses to start.
    if (button == nullptr) qFatal("About dialog bindings: %s: no such button", b.name);
    connect(button, &QPushButton::clicked, this, [this, &about, handler = b.handler] {
      RunHandler(ui_, [&about, handler] { (about.*handler)(); });
    });
  }
  // Every way of closing ends here: OK, Esc, the close box, the end of the program.
  connect(this, &QDialog::finished, this, [&about] { about.Unloaded(); });
  return true;
}

void AboutDialog::Show() {
  if (!isVisible() && built_.firstFocus != nullptr) built_.firstFocus->setFocus();
  ShowInFront();
}

void AboutDialog::SetCaption(const std::string& caption) {
  setWindowTitle(QString::fromStdString(caption));
}

void AboutDialog::SetInfoText(const std::string& text) {
  if (auto* info = built_.Get<QPlainTextEdit>(kAboutInfoBox)) {
    info->setPlainText(QString::fromStdString(text));
  }
}

void AboutDialog::Unload() { done(QDialog::Accepted); }

void AboutDialog::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Cancel) && built_.cancelButton != nullptr) {
    built_.cancelButton->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace sw::view
