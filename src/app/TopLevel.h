#pragma once

#include <functional>
#include <string>

#include "platform/RunTimeError.h"
#include "platform/Ui.h"

namespace sw {

// The run-time error that stands for the exception being handled: the error itself, 7 for memory
// running out, 51 for any other standard exception (its text kept). Call it only from a catch
// block for std::exception.
RunTimeError CurrentFailure();

// The text the top level shows for an uncaught run-time error.
std::string RunTimeErrorText(const RunTimeError& error);

// Runs a handler that a view calls. An error that no routine caught is shown with its number and
// description, and then the program ends. Nothing is thrown out of here.
void RunGuarded(IUi& ui, const std::function<void()>& handler);

}  // namespace sw
