/*
 * Lets Main drive the main window and receive its commands: Bind stores Main once the bindings
 * hold, and OnCommand then runs the handler bound to the name.
 */
#include "view_win32/MainWindow.h"

#include "app/Main.h"
#include "app/MainBindings.h"
#include "app/MainLayout.h"
#include "view_win32/FormTables.h"

namespace sw::win32view {

MainWindow::MainWindow(ViewUi& ui) : ui_(ui), window_(layout::MainForm(), *this) {
  ui_.AddWindow(window_);
}

void MainWindow::SetCaption(const std::string& caption) {
  window_.SetCaption(caption);
  ViewUi::ShowProgress(false);
}

bool MainWindow::Bind(Main& main) {
  if (!BindingsHold(ui_, layout::MainForm(), MainBindings())) return false;
  main_ = &main;
  return true;
}

void MainWindow::OnCommand(const std::string& name) {
  // A name with no bound call is passed over.
  if (auto call = BoundCall(MainBindings(), main_, name)) RunHandler(ui_, call);
}

}  // namespace sw::win32view
