#include <sys/stat.h>

#include "logic/reliability/TreeState.h"
#include "posix/reliability/HostileCase.h"

namespace sw::test {

// Permission bits that bind (the buttons run as an unprivileged user).
std::vector<HostileCase> PermissionCases() {
  const std::string tif = "Temporary Internet Files";
  auto unprivileged = [](HostileCase c) {
    c.unprivileged = true;
    return c;
  };
  return {
      // A directory that cannot be listed contributes nothing, silently: the sound profile is
      // treated and counted alone.
      unprivileged({.name = "UnreadableProfileDirectory",
                    .build =
                        [](const TreeBuilder& r, const TreeBuilder&) {
                          SoundProfile(r, "p/", SmallPrefs("p"));
                          r.Mode("p", 0);
                        },
                    .verify =
                        [](const std::string&, const std::string&, const std::string& shown) {
                          const size_t at = shown.find("Successful!   ");
                          return at == std::string::npos ||
                                         shown.compare(at, 16, "Successful!   1 ") == 0
                                     ? std::string()
                                     : "counted the unreadable profile: " + shown;
                        }}),
      unprivileged({.name = "UnreadablePrefs",
                    .build =
                        [](const TreeBuilder& r, const TreeBuilder&) {
                          SoundProfile(r, "p/", SmallPrefs("p"));
                          r.Mode("p/prefs.js", 0);
                        },
                    .expect = HistoryFails("70")}),
      // The existence probe finds it, the listing does not: it shows as empty.
      unprivileged({.name = "UnreadableCache",
                    .build =
                        [](const TreeBuilder& r, const TreeBuilder&) {
                          SoundProfile(r, "p/", SmallPrefs("p"));
                          r.Mode("p/Cache", 0300);
                        },
                    .expect = {{"cmdKillNSCache", "empty"}, {"cmdKillNSAll", "empty"}}}),
      unprivileged({.name = "UnreadableInternetFiles",
                    .build = [tif](const TreeBuilder& r, const TreeBuilder&) { r.Mode(tif, 0300); },
                    .expect = {{"cmdKillIECookies", "empty"},
                               {"cmdKillIECache", "empty"},
                               {"cmdKillIEAll", "ok empty empty"}}}),
      unprivileged({.name = "UnreadableRoot",
                    .build = [](const TreeBuilder& r, const TreeBuilder&) { r.Mode("", 0); },
                    .expect = {{"cmdKillNS", "none"},
                               {"cmdKillNScookies", "none"},
                               {"cmdKillNSCache", "none"},
                               {"cmdKillNSAll", "none none none"},
                               {"cmdKillIECookies", "nodir"},
                               {"cmdKillIECache", "nodir"},
                               {"cmdKillIEAll", "ok nodir nodir"}}}),
      // A read-only file in a writable directory is replaced, and stays read-only.
      unprivileged({.name = "ReadOnlyPrefs",
                    .build =
                        [](const TreeBuilder& r, const TreeBuilder&) {
                          SoundProfile(r, "p/", SmallPrefs("p"));
                          r.Mode("p/prefs.js", 0444);
                        },
                    .verify =
                        [](const std::string& button, const std::string& root, const std::string&) {
                          const auto state = ReadTreeState(root + "p/prefs.js");
                          const bool rewritten = button == "cmdKillNS" || button == "cmdKillNSAll";
                          return rewritten && state.at("").mode != 0444
                                     ? std::string("mode changed")
                                     : std::string();
                        }}),
      unprivileged({.name = "ReadOnlyProfileDirectory",
                    .build =
                        [](const TreeBuilder& r, const TreeBuilder&) {
                          SoundProfile(r, "p/", SmallPrefs("p"));
                          r.Mode("p", 0555);
                        },
                    .expect = {{"cmdKillNS", "rt70 end"},
                               {"cmdKillNScookies", "rt70 end"},
                               {"cmdKillNSAll", "rt70 end"}}}),
      unprivileged({.name = "ReadOnlyCache",
                    .build =
                        [](const TreeBuilder& r, const TreeBuilder&) {
                          SoundProfile(r, "p/", SmallPrefs("p"));
                          r.Mode("p/Cache", 0555);
                        },
                    .expect = {{"cmdKillNSCache", "rt70 end"}, {"cmdKillNSAll", "rt70 end"}}}),
      // Listed, but its entries cannot be reached: the deletion fails and says so.
      unprivileged({.name = "UnsearchableCache",
                    .build =
                        [](const TreeBuilder& r, const TreeBuilder&) {
                          SoundProfile(r, "p/", SmallPrefs("p"));
                          r.Mode("p/Cache", 0600);
                        },
                    .expect = {{"cmdKillNSCache", "rt70 end"}, {"cmdKillNSAll", "rt70 end"}}}),
      // Read-only files in writable directories are deleted like any other.
      unprivileged({.name = "ReadOnlyFilesEverywhere",
                    .build =
                        [tif](const TreeBuilder& r, const TreeBuilder&) {
                          for (const std::string& f : std::vector<std::string>{
                                   "good/cookies.txt", "good/Cache/c1.tmp", tif + "/Cookie1.txt",
                                   tif + "/page.htm", "good/prefs.js"}) {
                            r.Mode(f, 0444);
                          }
                        }}),
      unprivileged({.name = "ReadOnlyInternetFiles",
                    .build = [tif](const TreeBuilder& r, const TreeBuilder&) { r.Mode(tif, 0555); },
                    .expect = {{"cmdKillIECookies", "rt70 end"},
                               {"cmdKillIECache", "rt70 end"},
                               {"cmdKillIEAll", "ok rt70 end"}}}),
  };
}

}  // namespace sw::test
