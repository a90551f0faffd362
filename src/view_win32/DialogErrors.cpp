#include "view_win32/DialogErrors.h"

#include <cstdio>

namespace sw::win32view {
namespace {

struct Known {
  unsigned long code;
  long number;
  const char* text;
};

// CommDlgExtendedError's codes (commdlg.h, cderr.h) and the numbers a common dialog raises.
constexpr Known kKnown[] = {
    {0x0001, 32765, "The Save dialog could not be initialised"},           // CDERR_STRUCTSIZE
    {0x0002, 32765, "The Save dialog could not be initialised"},           // CDERR_INITIALIZATION
    {0x0005, 32761, "A resource of the Save dialog was not found"},        // CDERR_FINDRESFAILURE
    {0x0006, 32762, "A string of the Save dialog could not be loaded"},    // CDERR_LOADSTRFAILURE
    {0x0007, 32760, "A resource of the Save dialog could not be locked"},  // CDERR_LOCKRESFAILURE
    {0x0009, 32759, "The Save dialog ran out of memory"},                  // CDERR_MEMALLOCFAILURE
    {0x000A, 32758, "The Save dialog ran out of memory"},                  // CDERR_MEMLOCKFAILURE
    {0x3001, 20478, "The Save dialog could not watch its list box"},       // FNERR_SUBCLASSFAILURE
    {0x3002, 20477, "The file name is not valid"},                         // FNERR_INVALIDFILENAME
    {0x3003, 20476, "The chosen path is too long"},                        // FNERR_BUFFERTOOSMALL
};

}  // namespace

RunTimeError SaveDialogFailure(unsigned long code) {
  long number = 32765;  // the dialog failed
  const char* text = "The Save dialog failed";
  for (const Known& k : kKnown) {
    if (k.code == code) {
      number = k.number;
      text = k.text;
    }
  }
  char description[160];
  std::snprintf(description, sizeof(description), "%s (common dialog error 0x%04lX).", text, code);
  return RunTimeError(number, "CommonDialog", description);
}

}  // namespace sw::win32view
