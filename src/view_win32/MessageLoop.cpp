/*
 * Offers each message to the windows' keyboard handling and dispatches what neither takes, until
 * WM_QUIT or an error ends the loop.
 */
#include "view_win32/MessageLoop.h"

#include "view_win32/FormWindow.h"

namespace sw::win32view {

int RunMessageLoop(ViewUi& ui, FormWindow& main, FormWindow& about) {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (main.PreTranslate(msg) || about.PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return ui.HasEnded() ? ui.ExitCode() : static_cast<int>(msg.wParam);
}

}  // namespace sw::win32view
