#include "posix/reliability/HostileCase.h"

namespace sw::test {

// A FIFO, a socket and a character device in the place of each file and directory that the
// buttons open, create, probe or delete.
std::vector<HostileCase> SpecialFileCases() {
  struct Kind {
    const char* name;
    void (*make)(const TreeBuilder&, const std::string&);
  };
  static const Kind kKinds[] = {
      {"Fifo", [](const TreeBuilder& r, const std::string& rel) { r.Fifo(rel); }},
      {"Socket", [](const TreeBuilder& r, const std::string& rel) { r.Socket(rel); }},
      {"Device", [](const TreeBuilder& r, const std::string& rel) { r.CharDevice(rel); }},
  };
  struct Place {
    const char* label;
    const char* name;
    std::map<std::string, std::string> expect;
  };
  const Place places[] = {
      // Never opened: a run-time error names it.
      {"AsPrefs", "prefs.js", HistoryFails("75")},
      // Not a directory: deleted like any file that is not one.
      {"AsCookies", "cookies.txt", {}},
      // Passes the existence probe, lists as empty.
      {"AsCache", "Cache", {{"cmdKillNSCache", "empty"}, {"cmdKillNSAll", "empty"}}},
      // Never written through.
      {"AsWorkFile", "PREFS.NEW", HistoryFails("75")},
      {"AsBackup", "PREFS.BAK", HistoryFails("75")},
  };
  std::vector<HostileCase> cases;
  for (const Kind& kind : kKinds) {
    for (const Place& place : places) {
      const std::string name = place.name;
      auto make = kind.make;
      cases.push_back(HostileCase{std::string(kind.name) + place.label,
                                  [name, make](const TreeBuilder& r, const TreeBuilder&) {
                                    if (name != "prefs.js") r.File("p/prefs.js", SmallPrefs("p"));
                                    if (name != "cookies.txt")
                                      r.File("p/cookies.txt", "cookies of p");
                                    if (name != "Cache") r.File("p/Cache/c1.tmp", "cached");
                                    make(r, "p/" + name);
                                  },
                                  place.expect});
    }
  }
  // In the place of the Internet Explorer directory: it exists, and lists as empty.
  for (const Kind& kind : kKinds) {
    auto make = kind.make;
    cases.push_back(
        HostileCase{.name = std::string(kind.name) + "AsInternetFiles",
                    .build = [make](const TreeBuilder& r,
                                    const TreeBuilder&) { make(r, "Temporary Internet Files"); },
                    .expect = {{"cmdKillIECookies", "empty"},
                               {"cmdKillIECache", "empty"},
                               {"cmdKillIEAll", "ok empty empty"}},
                    .soundIe = false});
  }
  cases.push_back(
      HostileCase{"SpecialFilesInTheCaches", [](const TreeBuilder& r, const TreeBuilder&) {
                    SoundProfile(r, "p/", SmallPrefs("p"));
                    r.Fifo("p/Cache/fifo");
                    r.Socket("p/Cache/socket");
                    r.CharDevice("p/Cache/device");
                    r.Fifo("Temporary Internet Files/Cookie-fifo");
                    r.Socket("Temporary Internet Files/Cookie-socket");
                    r.Fifo("Temporary Internet Files/fifo.htm");
                  }});
  return cases;
}

}  // namespace sw::test
