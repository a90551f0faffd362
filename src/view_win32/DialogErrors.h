#pragma once

#include <string>

#include "platform/RunTimeError.h"

namespace sw::win32view {

// The run-time error for a Save dialog that failed with CommDlgExtendedError's `code` (not 0,
// which is the user's Cancel): the common dialog's own number where it has one, its failure
// number otherwise, and a description with the code.
RunTimeError SaveDialogFailure(unsigned long code);

}  // namespace sw::win32view
