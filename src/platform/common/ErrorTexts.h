#pragma once

#include <string>

#include "platform/RunTimeError.h"

namespace sw {

// The classic text of a run-time error number ("File not found" for 53).
const char* ClassicText(long number);

// A run-time error of the program's own file services: "<classic text>: <what>".
RunTimeError FileError(long number, const std::string& what);

}  // namespace sw
