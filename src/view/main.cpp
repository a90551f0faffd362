// Scrubwarden: wires the platform services, the Qt view and the logic, then runs the event loop.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <cerrno>
#include <cstdlib>
#include <optional>

#include "app/Main.h"
#include "app/frmAbout.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/LinuxFindApi.h"
#include "platform/wine/WinePrefix.h"
#include "platform/wine/WineRegistry.h"
#include "view/AboutDialog.h"
#include "view/Appearance.h"
#include "view/MainWindow.h"
#include "view/QtShell.h"
#include "view/SaveDialog.h"
#include "view/ScreenTwips.h"
#include "view/ViewUi.h"

namespace {

// SIGTERM, SIGINT and SIGHUP are written here by the handler and read by the event loop, so the
// program ends from the loop, between operations, never from inside one.
int endSignalPipe[2] = {-1, -1};

extern "C" void OnEndSignal(int signal) {
  const int saved = errno;
  const char byte = static_cast<char>(signal);
  [[maybe_unused]] const ssize_t n = write(endSignalPipe[1], &byte, 1);
  errno = saved;
}

bool CatchEndSignals() {
  if (pipe2(endSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  struct sigaction action = {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    // One that was ignored when we started (nohup, a background job) stays ignored.
    struct sigaction old = {};
    if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
  return true;
}

// Counts how deeply event deliveries nest. An event delivered at depth 1 arrives while nothing
// else runs; deeper, a handler is under way (waiting in a dialog it opened, or letting the window
// repaint while it works).
class Application : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    struct Nest {
      int& depth;
      explicit Nest(int& d) : depth(++d) {}
      ~Nest() { --depth; }
    } nest(depth_);
    return QApplication::notify(receiver, event);
  }
  int Depth() const { return depth_; }

 private:
  int depth_ = 0;
};

// Ends the program on a signal as File > Exit does. While a handler waits in a dialog nothing is
// being written: the settings folder goes and the process ends there, so nothing of the handler
// runs after it. While a handler works, the end waits until it waits or returns.
class SignalEnd {
 public:
  SignalEnd(Application& app, sw::view::ViewUi& ui, QTemporaryDir& settings,
            std::optional<QTemporaryDir>& runtime)
      : app_(app), ui_(ui), settings_(settings), runtime_(runtime) {}

  void Arm() {
    notifier_ = new QSocketNotifier(endSignalPipe[0], QSocketNotifier::Read, &app_);
    QObject::connect(notifier_, &QSocketNotifier::activated, [this] {
      char bytes[16];
      while (read(endSignalPipe[0], bytes, sizeof bytes) > 0) {
      }
      Try();
    });
  }

 private:
  void Try() {
    if (ui_.HasEnded()) return;
    if (app_.Depth() <= 1) {
      ui_.EndProgram(0);
    } else if (QApplication::activeModalWidget() != nullptr) {
      settings_.remove();
      if (runtime_) runtime_->remove();
      _exit(0);
    } else {
      QTimer::singleShot(20, &app_, [this] { Try(); });
    }
  }

  Application& app_;
  sw::view::ViewUi& ui_;
  QTemporaryDir& settings_;
  std::optional<QTemporaryDir>& runtime_;
  QSocketNotifier* notifier_ = nullptr;
};

// A runtime directory Qt accepts as it is: an absolute path to a directory of ours that only we
// may enter.
bool UsableRuntimeDir() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  struct stat st;
  return dir != nullptr && dir[0] == '/' && lstat(dir, &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == geteuid() && (st.st_mode & 0777) == 0700;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Before the settings folder exists, so that no signal can leave it behind.
  const bool catching = CatchEndSignals();
  // Without a usable runtime directory Qt makes one of its own in the temporary directory and
  // leaves it there: the program uses a private one instead, removed when it ends.
  std::optional<QTemporaryDir> runtimeDir;
  if (!UsableRuntimeDir()) {
    runtimeDir.emplace(QDir::tempPath() + QStringLiteral("/scrubwarden-runtime-XXXXXX"));
    if (runtimeDir->isValid()) {
      setenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir->path()).constData(), 1);
    }
  }
  Application app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Scrubwarden"));
  // Qt's file dialog remembers folders in a settings file; the program keeps nothing between runs,
  // so those settings go to a folder that is removed when it ends.
  QTemporaryDir settingsDir;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
  sw::view::InitAppearance();
  QApplication::setWindowIcon(sw::view::ProgramIcon());

  sw::view::ViewUi ui;
  SignalEnd signalEnd(app, ui, settingsDir, runtimeDir);
  if (catching) signalEnd.Arm();

  sw::LinuxFileSystem fs;
  sw::LinuxFindApi find;
  // Wine's "reg delete" takes a second or so: the busy cursor, and the window kept painted.
  sw::WineRegistry registry(
      {}, std::nullopt,
      {[&ui](bool busy) { ui.SetBusyCursor(busy); }, [&ui] { ui.ShowProgress(false); }});
  sw::view::SaveDialog cdlg(&sw::wine::ResolveDosPath);
  sw::view::SaveDialog cdlg2(&sw::wine::ResolveDosPath);
  sw::view::QtShell shell;
  sw::view::ScreenTwips screen;

  sw::view::AboutDialog aboutView(ui);
  sw::frmAbout about(aboutView, screen, shell);
  sw::view::MainWindow window(ui);
  sw::Main main(sw::MainServices{ui, fs, find, registry, window, screen, cdlg, cdlg2, &about});
  if (!aboutView.Bind(about) || !window.Bind(main)) return 1;

  sw::view::RunHandler(ui, [&main] { main.Form_Load(); });
  if (ui.HasEnded()) return ui.ExitCode();
  return QApplication::exec();
}
