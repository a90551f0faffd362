// Scrubwarden for Windows: wires the platform services, the native view and the logic, then runs
// the message loop.
#include <windows.h>

#include "app/Main.h"
#include "app/frmAbout.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32FindApi.h"
#include "platform/win32/Win32Registry.h"
#include "platform/win32/Win32Shell.h"
#include "view_win32/AboutDialog.h"
#include "view_win32/MainWindow.h"
#include "view_win32/MessageLoop.h"
#include "view_win32/SaveDialog.h"
#include "view_win32/ScreenTwips.h"
#include "view_win32/ViewUi.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  namespace wv = sw::win32view;
  sw::Win32FileSystem fs;
  sw::Win32FindApi find;
  sw::Win32Registry registry;
  sw::Win32Shell shell;
  wv::ViewUi ui;
  wv::SaveDialog cdlg([&ui] { return ui.OwnerWindow(); });
  wv::SaveDialog cdlg2([&ui] { return ui.OwnerWindow(); });
  wv::ScreenTwips screen;

  wv::MainWindow window(ui);
  wv::AboutDialog aboutView(ui);
  window.Create();
  aboutView.Create();
  if (window.Window().Hwnd() == nullptr || aboutView.Window().Hwnd() == nullptr) {
    MessageBoxW(nullptr, L"The program's windows could not be created.", L"Scrubwarden",
                MB_ICONERROR);
    return 1;
  }

  sw::frmAbout about(aboutView, screen, shell);
  sw::Main main(sw::MainServices{ui, fs, find, registry, window, screen, cdlg, cdlg2, &about});
  if (!aboutView.Bind(about) || !window.Bind(main)) return 1;

  wv::RunHandler(ui, [&main] { main.Form_Load(); });
  if (ui.HasEnded()) return ui.ExitCode();
  return wv::RunMessageLoop(ui, window.Window(), aboutView.Window());
}
