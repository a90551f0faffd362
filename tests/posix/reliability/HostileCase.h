#pragma once

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "logic/reliability/TreeBuilder.h"

namespace sw::test {

// One tree of the hostile corpus. Every button runs over it in a child process of its own, on a
// tree built anew for it, with the root picked at every prompt. Beside the hostile part the tree
// holds, unless told otherwise, a sound profile "good/" (prefs.js, cookies.txt, a cache) and a
// sound Internet Explorer directory, so that every button has work to do.
struct HostileCase {
  std::string name;
  // Builds the hostile part below the root and, for its links to point at, the sibling "outside"
  // that no button may change.
  std::function<void(const TreeBuilder& root, const TreeBuilder& outside)> build;
  // What each button shows (see Signature), by button name; a button not named shows what it shows
  // over the sound part alone: "ok" ("ok ok" for cmdKillIEAll: the history step's and the summary).
  std::map<std::string, std::string> expect = {};
  // Permission bits must bind: the buttons run as user and group 65534 (the tree is theirs).
  bool unprivileged = false;
  bool soundProfile = true;
  bool soundIe = true;
  // Built once for all buttons, directly below the root, and never changed by them (large parts).
  std::function<void(const TreeBuilder& root)> buildOnce = {};
  // Checks of the case's own after a button ran (button name, root ending with '/', what was
  // shown); returns what is wrong, empty when nothing.
  std::function<std::string(const std::string&, const std::string&, const std::string&)> verify =
      {};
  int timeoutSeconds = 30;
};

inline void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

// A profile "dir" (ending with '/') with the given prefs.js, a cookie file and a cache file.
void SoundProfile(const TreeBuilder& root, const std::string& dir, const std::string& prefs);
// The same without prefs.js, for a case to put its own in place.
void ProfileRest(const TreeBuilder& root, const std::string& dir);
// A prefs.js with two URL-history lines and two other lines.
std::string SmallPrefs(const std::string& tag);

// The case's tree below an empty root and outside: the sound profile and Internet Explorer
// directory unless told otherwise, then the hostile part.
void BuildCase(const HostileCase& c, const TreeBuilder& root, const TreeBuilder& outside);

// The outcome of a button whose history step hits a run-time error: the URL-history reset and the
// combined run both end with it.
std::map<std::string, std::string> HistoryFails(const std::string& number);

// The cases, by kind.
std::vector<HostileCase> LinkCases();
std::vector<HostileCase> SpecialFileCases();
std::vector<HostileCase> PermissionCases();
std::vector<HostileCase> NameCases();
std::vector<HostileCase> SizeCases();
// Every case of the corpus.
std::vector<HostileCase> AllHostileCases();

}  // namespace sw::test
