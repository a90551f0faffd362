#include "view/SaveDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>

#include "platform/RunTimeError.h"

namespace sw::view {
namespace {

constexpr const char* kSource = "CommonDialog";

// Qt's file dialog accepts a typed path in a folder that does not exist; this one refuses it
// when the path must exist, as the prompt's callers rely on. Qt greys Save while the name field
// is empty or names the folder shown (as after a typed folder path has moved the dialog there)
// and turns it into Open while a folder is selected (as after Back): after every move to a
// folder the field holds the instruction again and nothing is selected, so Save takes the folder.
class PromptFileDialog : public QFileDialog {
 public:
  PromptFileDialog(QWidget* parent, bool pathMustExist, QString instruction)
      : QFileDialog(parent), pathMustExist_(pathMustExist), instruction_(std::move(instruction)) {
    // Queued: Back and Forward select a folder in the list after the move.
    if (auto* files = findChild<QFileSystemModel*>()) {
      connect(files, &QFileSystemModel::rootPathChanged, this, &PromptFileDialog::ShowInstruction,
              Qt::QueuedConnection);
      // A folder read slowly (a busy or slow disk) empties the field again once its entries
      // arrive after the move.
      connect(files, &QFileSystemModel::directoryLoaded, this, [this](const QString& path) {
        auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (field != nullptr && field->text().isEmpty() && QDir(path) == directory()) {
          ShowInstruction();
        }
      });
    }
  }

  void accept() override {
    const QStringList files = selectedFiles();
    if (pathMustExist_ && !files.isEmpty()) {
      const QFileInfo chosen(files.first());
      if (!chosen.isDir() && !QFileInfo(chosen.absolutePath()).isDir()) {
        QMessageBox::warning(this, windowTitle(),
                             QDir::toNativeSeparators(chosen.absolutePath()) +
                                 QStringLiteral("\nThis folder does not exist.\n"
                                                "Check the path and try again."));
        return;
      }
    }
    // A folder's path moves the dialog into that folder (the path of the folder shown moves
    // nowhere); a file is accepted without a question.
    const bool folder = files.isEmpty() || QFileInfo(files.first()).isDir();
    QFileDialog::accept();
    if (folder && isVisible()) ShowInstruction();
  }

 private:
  void ShowInstruction() {
    // selectFile also clears the list's selection; it leaves a field that has the focus as it is.
    selectFile(instruction_);
    if (auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
      field->setText(instruction_);
      field->selectAll();
    }
  }

  bool pathMustExist_;
  QString instruction_;
};

}  // namespace

SaveDialog::SaveDialog(DirResolver resolveDir) : resolveDir_(std::move(resolveDir)) {}

std::string SaveDialog::StartDir() const {
  const std::string dir = resolveDir_ ? resolveDir_(InitDir()) : std::string();
  if (!dir.empty() && QFileInfo(QFile::decodeName(QByteArray::fromStdString(dir))).isDir()) {
    return dir;
  }
  return QFile::encodeName(QDir::homePath()).toStdString();
}

void SaveDialog::ShowSave() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    throw RunTimeError(kDialogFailure, kSource, "The Save dialog could not be shown.");
  }
  PromptFileDialog dialog(QApplication::activeWindow(), (Flags() & kOfnPathMustExist) != 0,
                          QString::fromStdString(FileName()));
  dialog.setObjectName(QStringLiteral("SaveDialog"));
  dialog.setWindowTitle(QString::fromStdString(DialogTitle()));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDirectory(QFile::decodeName(QByteArray::fromStdString(StartDir())));
  dialog.selectFile(QString::fromStdString(FileName()));

  if (dialog.exec() != QDialog::Accepted) {
    Cancelled();
    return;
  }
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) {
    throw RunTimeError(kDialogFailure, kSource, "The Save dialog returned no file.");
  }
  Chose(QFile::encodeName(files.first()).toStdString(),
        QFile::encodeName(QFileInfo(files.first()).fileName()).toStdString());
}

}  // namespace sw::view
