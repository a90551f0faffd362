#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "platform/Ui.h"

namespace sw::win32view {

class FormWindow;

// Message boxes, the busy cursor and the end of the program, for the program's windows.
class ViewUi : public IUi {
 public:
  ViewUi();
  ~ViewUi() override;

  // The windows that keep the program running while one of them is open; the first one that
  // exists owns the message boxes when none of them is active.
  void AddWindow(FormWindow& window);

  int ShowMessage(const std::string& text, int style,
                  const std::optional<std::string>& caption = std::nullopt) override;
  void SetBusyCursor(bool busy) override;
  void EndProgram(int exitCode) override;

  bool HasEnded() const { return ended_; }
  int ExitCode() const { return exitCode_; }
  // The window that owns a modal box or prompt now: the program's active window, else its first.
  HWND OwnerWindow() const;

  // The busy cursor is on (read by the windows when the mouse moves over them).
  static bool Busy();
  // A window of the program was destroyed or hidden: the program ends when none is left open.
  static void WindowGone();
  // Lets the windows repaint (the caption, the cursor) while a handler keeps the thread, at most
  // every 30 ms unless forced; the user's input waits in the queue until the handler returns.
  static void ShowProgress(bool force);

 private:
  std::vector<FormWindow*> windows_;
  bool ended_ = false;
  int exitCode_ = 0;
};

// Runs a handler unless the program has ended; an uncaught run-time error is shown and ends it.
void RunHandler(ViewUi& ui, const std::function<void()>& handler);

}  // namespace sw::win32view
