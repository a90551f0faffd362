// Scrubwarden: wires the platform services, the Qt view and the logic, then runs the event loop.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include "app/Main.h"
#include "app/frmAbout.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/LinuxFindApi.h"
#include "platform/wine/WinePrefix.h"
#include "platform/wine/WineRegistry.h"
#include "view/AboutDialog.h"
#include "view/Appearance.h"
#include "view/MainWindow.h"
#include "view/QtSaveDialog.h"
#include "view/QtShell.h"
#include "view/QtUi.h"
#include "view/ScreenTwips.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Scrubwarden"));
  // Qt's file dialog remembers folders in a settings file; the program keeps nothing between runs,
  // so those settings go to a folder that is removed when it ends.
  const QTemporaryDir settingsDir;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
  sw::view::InitAppearance();
  QApplication::setWindowIcon(sw::view::ProgramIcon());

  sw::LinuxFileSystem fs;
  sw::LinuxFindApi find;
  sw::WineRegistry registry;
  sw::view::QtUi ui;
  sw::view::QtSaveDialog cdlg(&sw::wine::ResolveDosPath);
  sw::view::QtSaveDialog cdlg2(&sw::wine::ResolveDosPath);
  sw::view::QtShell shell;
  sw::view::ScreenTwips screen;

  sw::view::AboutDialog aboutView(ui);
  sw::frmAbout about(aboutView, screen, shell);
  aboutView.Bind(about);

  sw::view::MainWindow window(ui);
  sw::Main main(sw::MainServices{ui, fs, find, registry, window, screen, cdlg, cdlg2, &about});
  window.Bind(main);

  sw::view::RunHandler(ui, [&main] { main.Form_Load(); });
  if (ui.HasEnded()) return ui.ExitCode();
  return QApplication::exec();
}
