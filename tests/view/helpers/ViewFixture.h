#pragma once

#include <QString>
#include <map>
#include <string>

#include "app/Main.h"
#include "app/frmAbout.h"
#include "support/Rig.h"
#include "view/AboutDialog.h"
#include "view/MainWindow.h"
#include "view/SaveDialog.h"
#include "view/ScreenTwips.h"
#include "view/ViewUi.h"
#include "view/helpers/FakeFiles.h"

namespace swtest {

// Keeps Qt's own settings (the file dialog's history) out of the user's configuration, and makes
// the pictures and fonts available. Call from initTestCase.
void PrepareApplication();

// The program as main() wires it, with the registry and the shell faked, the files and the finder
// faked unless realFiles (then the rig's real ones), and the folder prompts' drive paths resolved
// from dosDirs.
struct ViewFixture {
  explicit ViewFixture(bool realFiles = false);

  // Shows the main window as the program does at start and makes it the active window.
  bool Start();

  std::map<std::string, std::string> dosDirs;  // "c:\\" -> a folder of this machine
  sw::view::ViewUi ui;
  FakeFileSystem fs;
  EmptyFindApi find;
  sw::test::FakeRegistry registry;
  sw::test::FakeShell shell;
  sw::view::ScreenTwips screen;
  sw::view::SaveDialog cdlg;
  sw::view::SaveDialog cdlg2;
  sw::view::AboutDialog aboutView;
  sw::frmAbout about;
  sw::view::MainWindow window;
  sw::test::Rig rig;  // wires Main to the services above
  sw::Main& main = rig.main;

  template <typename T>
  T* Control(const char* name) {
    return window.Controls().Get<T>(name);
  }
};

}  // namespace swtest
