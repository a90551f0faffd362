#include "view/ViewUi.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <chrono>

#include "app/TopLevel.h"
#include "platform/RunTimeError.h"

namespace sw::view {

ViewUi::ViewUi()
    : clock_([] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
      }) {}

int ViewUi::ShowMessage(const std::string& text, int style,
                        const std::optional<std::string>& caption) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(QString::fromStdString(caption.value_or(kAppTitle)));
  box.setTextFormat(Qt::PlainText);
  box.setText(QString::fromStdString(text));
  switch (style) {
    case mb::kError:
      box.setIcon(QMessageBox::Critical);
      break;
    case mb::kWarning:
      box.setIcon(QMessageBox::Warning);
      break;
    case mb::kQuestion:
      box.setIcon(QMessageBox::Question);
      break;
    default:
      box.setIcon(QMessageBox::NoIcon);
      break;
  }
  if (style == mb::kQuestion) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
  }
  // A busy cursor must not hide that the box waits for the user.
  const bool busy = busy_;
  if (busy) QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
  const int answer = box.exec();
  if (busy) QGuiApplication::restoreOverrideCursor();
  if (style != mb::kQuestion) return mb::kOk;
  return answer == QMessageBox::Yes ? mb::kYes : mb::kNo;
}

void ViewUi::SetBusyCursor(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
  ShowProgress(true);
}

void ViewUi::EndProgram(int exitCode) {
  ended_ = true;
  exitCode_ = exitCode;
  // Closing the last window would otherwise post a quit with the code 0.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  if (busy_) {
    busy_ = false;
    QGuiApplication::restoreOverrideCursor();
  }
  QApplication::closeAllWindows();
  QCoreApplication::exit(exitCode);
}

void RunHandler(ViewUi& ui, const std::function<void()>& handler) {
  if (ui.HasEnded()) return;
  RunGuarded(ui, handler);
}

void ViewUi::ShowProgress(bool force) {
  const std::int64_t now = clock_();
  if (!force && lastProgress_ && now - *lastProgress_ < kProgressIntervalMs) return;
  lastProgress_ = now;
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace sw::view
