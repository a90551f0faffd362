#include "view/SaveDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "platform/RunTimeError.h"

namespace sw::view {
namespace {

constexpr const char* kSource = "CommonDialog";

// Qt's file dialog accepts a typed path in a folder that does not exist; this one refuses it
// when the path must exist, as the prompt's callers rely on.
class PromptFileDialog : public QFileDialog {
 public:
  PromptFileDialog(QWidget* parent, bool pathMustExist)
      : QFileDialog(parent), pathMustExist_(pathMustExist) {}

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
    // A folder's path moves the dialog into that folder; a file is accepted without a question.
    QFileDialog::accept();
  }

 private:
  bool pathMustExist_;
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
  PromptFileDialog dialog(QApplication::activeWindow(), (Flags() & kOfnPathMustExist) != 0);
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
