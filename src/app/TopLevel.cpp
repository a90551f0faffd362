#include "app/TopLevel.h"

#include <exception>
#include <new>

namespace sw {

std::string RunTimeErrorText(const RunTimeError& error) {
  return "Run-time error '" + std::to_string(error.Number()) + "':\n\n" + error.Description();
}

RunTimeError CurrentFailure() {
  try {
    throw;
  } catch (const RunTimeError& e) {
    return e;
  } catch (const std::bad_alloc&) {
    return RunTimeError(err::kOutOfMemory, kAppTitle, "Out of memory");
  } catch (const std::exception& e) {
    return RunTimeError(err::kInternalError, kAppTitle, std::string("Internal error: ") + e.what());
  }
}

void RunGuarded(IUi& ui, const std::function<void()>& handler) {
  RunTimeError failure(0, kAppTitle, "");
  try {
    handler();
    return;
  } catch (const std::exception&) {
    failure = CurrentFailure();
  }
  try {
    ui.ShowMessage(RunTimeErrorText(failure), mb::kError, std::string(kAppTitle));
  } catch (...) {
    // The program ends below whether or not the message could be shown.
  }
  ui.EndProgram(1);
}

}  // namespace sw
