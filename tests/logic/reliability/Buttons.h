#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/Main.h"
#include "support/Rig.h"

namespace sw::test {

// A button of the main window and its handler.
struct Button {
  const char* name;
  void (Main::*handler)();
  bool netscape;
};

inline void PrintTo(const Button& button, std::ostream* os) { *os << button.name; }

inline const Button kButtons[] = {
    {"cmdKillNS", &Main::cmdKillNS_Click, true},
    {"cmdKillNScookies", &Main::cmdKillNScookies_Click, true},
    {"cmdKillNSCache", &Main::cmdKillNSCache_Click, true},
    {"cmdKillNSAll", &Main::cmdKillNSAll_Click, true},
    {"cmdKillIE", &Main::cmdKillIE_Click, false},
    {"cmdKillIECookies", &Main::cmdKillIECookies_Click, false},
    {"cmdKillIECache", &Main::cmdKillIECache_Click, false},
    {"cmdKillIEAll", &Main::cmdKillIEAll_Click, false},
};

// Clicks the button as the view does, inside RunGuarded, with every folder prompt answered by a
// Save in `dir` (ending with '/'): it is the Netscape root and the Windows directory alike.
void Click(Rig& rig, const Button& button, const std::string& dir);

// The log without captions and cursor changes.
std::vector<Event> WithoutCaptions(const std::vector<Event>& log);

// What the user was shown, one word a message box, in order: "ok" a success ("Successful!"
// caption), "rt<N>" the top level's run-time error N, "warn" a warning (the search's failure),
// "none" nothing found, "nodir" a missing cache or cookie directory, "empty" an empty one, "err"
// the registry's refusal, "?" anything else. An "end" event adds "end".
std::string Signature(const std::vector<Event>& log);

// True when the log holds a run-time error message of the top level.
bool ShowsRunTimeError(const std::vector<Event>& log);

// The checks that every run must pass, whatever the tree: the user is never left without a
// message, the top level's run-time error is the last thing shown and ends the program, and no
// success follows a failure (a run-time error, or an error message of a single step). Returns
// what is wrong, empty when nothing is.
std::string MessageRuleBreaks(const std::vector<Event>& log, const Button& button);

}  // namespace sw::test
