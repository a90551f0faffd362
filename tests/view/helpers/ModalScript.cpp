#include "view/helpers/ModalScript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QToolButton>

namespace swtest {

ModalScript::ModalScript() {
  connect(&timer_, &QTimer::timeout, this, &ModalScript::Poll);
  timer_.start(10);
}

ModalScript& ModalScript::Box(QMessageBox::StandardButton answer) {
  steps_.push_back(Step{true, answer, {}});
  return *this;
}

ModalScript& ModalScript::File(std::function<void(QFileDialog&)> act) {
  steps_.push_back(Step{false, QMessageBox::NoButton, std::move(act)});
  return *this;
}

void ModalScript::Poll() {
  if (pending_) return;
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || !modal->isVisible()) return;
  // Act from a fresh event, not from this timer: a timer does not fire again while its own slot
  // runs, and the step may open the next modal window.
  pending_ = true;
  QPointer<QWidget> target(modal);
  QTimer::singleShot(0, this, [this, target] {
    pending_ = false;
    if (target && target->isVisible()) Answer(target);
  });
}

void ModalScript::Answer(QWidget* modal) {
  auto* box = qobject_cast<QMessageBox*>(modal);
  auto* dialog = qobject_cast<QFileDialog*>(modal);
  if (steps_.empty() || (steps_.front().isBox ? box == nullptr : dialog == nullptr)) {
    unexpected_ << QStringLiteral("%1 \"%2\"")
                       .arg(QString::fromLatin1(modal->metaObject()->className()),
                            modal->windowTitle());
    if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
    modal->close();
    return;
  }
  const Step step = steps_.front();
  steps_.pop_front();
  if (box != nullptr) {
    boxes.push_back(
        {box->windowTitle(), box->text(), box->icon(), box->standardButtons(), box->textFormat()});
    if (QAbstractButton* button = box->button(step.answer)) {
      button->click();
    } else {
      unexpected_ << QStringLiteral("message box without the button to press: ") + box->text();
      box->reject();
    }
    return;
  }
  QLineEdit* name = NameField(*dialog);
  dialogs.push_back({dialog->windowTitle(), name != nullptr ? name->text() : QString(),
                     dialog->directory().absolutePath(), dialog->isVisible()});
  step.act(*dialog);
}

QLineEdit* NameField(QFileDialog& dialog) {
  return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

namespace {

QAbstractButton* ButtonWithRole(QFileDialog& dialog, QDialogButtonBox::ButtonRole role) {
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  if (buttons == nullptr) return nullptr;
  for (QAbstractButton* b : buttons->buttons()) {
    if (buttons->buttonRole(b) == role) return b;
  }
  return nullptr;
}

}  // namespace

void TypeAndSave(QFileDialog& dialog, const QString& text) {
  if (QLineEdit* name = NameField(dialog)) name->setText(text);
  PressSave(dialog);
}

void PressSave(QFileDialog& dialog) {
  QAbstractButton* save = ButtonWithRole(dialog, QDialogButtonBox::AcceptRole);
  if (save != nullptr && save->isEnabled()) {
    save->click();
  } else {
    // Nothing to press: give up on the dialog rather than hang the test.
    dialog.reject();
  }
}

void PressCancel(QFileDialog& dialog) {
  if (QAbstractButton* cancel = ButtonWithRole(dialog, QDialogButtonBox::RejectRole)) {
    cancel->click();
  } else {
    dialog.reject();
  }
}

void EmptyNameField(QFileDialog& dialog) {
  if (QLineEdit* name = NameField(dialog)) name->clear();
}

void TypeAndEnter(QFileDialog& dialog, const QString& text) {
  QLineEdit* name = NameField(dialog);
  if (name == nullptr) {
    dialog.reject();
    return;
  }
  name->setFocus();
  name->selectAll();
  QTest::keyClicks(name, text);
  QTest::keyClick(name, Qt::Key_Return);
}

void DoubleClickEntry(QFileDialog& dialog, const QString& entry) {
  auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
  QModelIndex found;
  // The folder's entries are read and laid out in the background: wait for the one asked for.
  const auto look = [&] {
    if (list == nullptr) return false;
    const QAbstractItemModel* model = list->model();
    for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
      const QModelIndex index = model->index(row, 0, list->rootIndex());
      if (index.data().toString() == entry) found = index;
    }
    return found.isValid() && list->visualRect(found).isValid();
  };
  const QDir before = dialog.directory();
  // Entries still arriving may move the one asked for between its look and the click, which then
  // lands on another: a person would double-click it again, and so does the test.
  for (int attempt = 0; attempt < 3; ++attempt) {
    found = QModelIndex();
    if (!QTest::qWaitFor(look, 5000)) {
      dialog.reject();
      return;
    }
    const QPoint at = list->visualRect(found).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    // On a busy machine the move lands after the double click returns; what the dialog does on
    // arriving (queued) must run before the next step looks at it.
    if (QTest::qWaitFor([&] { return dialog.directory() != before; }, 5000)) {
      QCoreApplication::processEvents();
      return;
    }
  }
}

void LookIn(QFileDialog& dialog, const QString& folder) {
  auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("lookInCombo"));
  if (combo == nullptr) {
    dialog.reject();
    return;
  }
  // The list holds the folders above the one shown once it is opened.
  combo->showPopup();
  const int item = combo->findText(QDir::toNativeSeparators(folder));
  if (item < 0) {
    combo->hidePopup();
    dialog.reject();
    return;
  }
  QAbstractItemView* popup = combo->view();
  const QModelIndex index = popup->model()->index(item, 0, popup->rootIndex());
  QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(index).center());
}

namespace {

void PressToolButton(QFileDialog& dialog, const char* name) {
  if (auto* button = dialog.findChild<QToolButton*>(QString::fromLatin1(name))) {
    button->click();
  } else {
    dialog.reject();
  }
}

}  // namespace

void PressParentFolder(QFileDialog& dialog) { PressToolButton(dialog, "toParentButton"); }
void PressBack(QFileDialog& dialog) { PressToolButton(dialog, "backButton"); }

}  // namespace swtest
