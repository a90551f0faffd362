#pragma once

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <vector>

namespace swtest {

// A message box as the user saw it.
struct SeenBox {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  Qt::TextFormat format = Qt::AutoText;
};

// A file dialog as the user saw it when the step began.
struct SeenFileDialog {
  QString title;
  QString fileName;  // the text of the name field
  QString directory;
  bool visible = false;
};

// Answers the modal windows that the code under test opens, one step per window, in order. It
// looks for the active modal widget from a timer, so it answers inside the nested event loops of
// QDialog::exec. A window that does not fit the next step (or comes after the last) is closed
// and noted in Unexpected(), so a test fails instead of hanging.
class ModalScript : public QObject {
 public:
  ModalScript();

  // The next modal window is a message box: recorded, then answered with that button.
  ModalScript& Box(QMessageBox::StandardButton answer);
  // The next modal window is a file dialog: recorded, then acted on (type, press a button).
  ModalScript& File(std::function<void(QFileDialog&)> act);

  bool Finished() const { return steps_.empty(); }
  const QStringList& Unexpected() const { return unexpected_; }

  std::vector<SeenBox> boxes;
  std::vector<SeenFileDialog> dialogs;

 private:
  struct Step {
    bool isBox = true;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    std::function<void(QFileDialog&)> act;
  };

  void Poll();
  void Answer(QWidget* modal);

  std::deque<Step> steps_;
  QStringList unexpected_;
  QTimer timer_;
  bool pending_ = false;
};

// The file dialog's name field.
QLineEdit* NameField(QFileDialog& dialog);
// Types text into the name field (replacing what is there) and presses Save.
void TypeAndSave(QFileDialog& dialog, const QString& text);
void PressSave(QFileDialog& dialog);
void PressCancel(QFileDialog& dialog);

// Deletes the text of the name field.
void EmptyNameField(QFileDialog& dialog);

// Ways a user goes to another folder without leaving the dialog.
// Types text into the name field key by key (replacing what is there) and presses Enter.
void TypeAndEnter(QFileDialog& dialog, const QString& text);
// Double-clicks the entry of that name in the list of the folder shown.
void DoubleClickEntry(QFileDialog& dialog, const QString& name);
// Picks the folder from the "Look in" list with the mouse.
void LookIn(QFileDialog& dialog, const QString& folder);
// Presses the button that goes to the parent folder, or back to the folder shown before.
void PressParentFolder(QFileDialog& dialog);
void PressBack(QFileDialog& dialog);

}  // namespace swtest
