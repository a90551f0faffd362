#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/Ui.h"

namespace sw::view {

// The user-interface services over Qt: real modal message boxes, the application-wide busy
// cursor, and the end of the program.
class ViewUi : public IUi {
 public:
  // Milliseconds of a monotonic clock.
  using Clock = std::function<std::int64_t()>;

  ViewUi();

  // Style 0: no icon, OK; 16: critical icon, OK; 48: warning icon, OK; 36: question icon, Yes and
  // No (6 / 7; Esc and the close box answer No). Plain text, shown exactly.
  int ShowMessage(const std::string& text, int style,
                  const std::optional<std::string>& caption = std::nullopt) override;
  // Shows or restores the wait cursor over every window, balanced however often it is called, and
  // lets Qt show it at once, taking no user input meanwhile.
  void SetBusyCursor(bool busy) override;
  // Closes every window and ends the event loops with that exit code. From then on no handler runs
  // (see RunHandler).
  void EndProgram(int exitCode) override;

  bool HasEnded() const { return ended_; }
  int ExitCode() const { return exitCode_; }

  // Lets Qt deliver pending paint, window-system, timer and posted events, but no user input,
  // while a handler keeps the event loop waiting; unless forced, at most once every
  // kProgressIntervalMs of the clock.
  void ShowProgress(bool force);
  // The clock that paces ShowProgress; a steady clock unless a test gives its own.
  void SetClock(Clock clock) { clock_ = std::move(clock); }

  static constexpr std::int64_t kProgressIntervalMs = 30;

 private:
  Clock clock_;
  std::optional<std::int64_t> lastProgress_;
  bool busy_ = false;
  bool ended_ = false;
  int exitCode_ = 0;
};

// Runs a handler for a click or a menu item: through RunGuarded, and not at all once the program
// has ended.
void RunHandler(ViewUi& ui, const std::function<void()>& handler);

}  // namespace sw::view
