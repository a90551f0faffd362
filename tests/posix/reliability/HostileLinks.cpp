#include "logic/reliability/TreeState.h"
#include "posix/reliability/HostileCase.h"

namespace sw::test {
namespace {

// Outside: a profile's files and a cache, for links to point at.
void OutsideFiles(const TreeBuilder& outside) {
  outside.File("prefs.js", SmallPrefs("outside"));
  outside.File("cookies.txt", "outside cookies");
  outside.File("Cache/o1.tmp", "outside cache");
  outside.File("file.txt", "outside file");
  outside.File("TIF/Cookie9.txt", "outside IE cookie");
  outside.File("TIF/page9.htm", "outside IE page");
}

// The link is gone after the button that deletes it (its target is checked with the outside).
auto LinkGoneAfter(std::string button, std::string rel) {
  return [button, rel](const std::string& name, const std::string& root, const std::string&) {
    const bool there = !ReadTreeState(root + rel).empty();
    return name == button && there ? "the link is still there: " + rel : std::string();
  };
}

}  // namespace

std::vector<HostileCase> LinkCases() {
  const std::string up2 = "../../outside/";  // from a profile directory below the root
  return {
      {.name = "LinkLoops",
       .build =
           [](const TreeBuilder& r, const TreeBuilder&) {
             SoundProfile(r, "p/", SmallPrefs("p"));
             r.Link("p/up", "..");
             r.Link("p/Cache/back", "../..");
             r.Link("p/a", "b");
             r.Link("p/b", "a");
             r.Link("p/self", "self");
           }},
      {.name = "LinkToADirectoryOutside",
       .build =
           [](const TreeBuilder& r, const TreeBuilder& o) {
             OutsideFiles(o);
             r.Link("elsewhere", "../outside");
             r.Link("good/elsewhere", "../../outside");
           }},
      {.name = "PrefsLinkingOutside",
       .build =
           [up2](const TreeBuilder& r, const TreeBuilder& o) {
             OutsideFiles(o);
             ProfileRest(r, "p/");
             r.Link("p/prefs.js", up2 + "prefs.js");
           },
       .expect = HistoryFails("75")},
      {.name = "DanglingPrefsLink",
       .build =
           [](const TreeBuilder& r, const TreeBuilder&) {
             ProfileRest(r, "p/");
             r.Link("p/prefs.js", "nowhere");
           },
       .expect = HistoryFails("75")},
      {.name = "CookiesLinkingOutside",
       .build =
           [up2](const TreeBuilder& r, const TreeBuilder& o) {
             OutsideFiles(o);
             r.File("p/prefs.js", SmallPrefs("p"));
             r.File("p/Cache/c1.tmp", "cached");
             r.Link("p/cookies.txt", up2 + "cookies.txt");
           },
       .verify = LinkGoneAfter("cmdKillNScookies", "p/cookies.txt")},
      {.name = "CacheLinkingOutside",
       .build =
           [up2](const TreeBuilder& r, const TreeBuilder& o) {
             OutsideFiles(o);
             r.File("p/prefs.js", SmallPrefs("p"));
             r.File("p/cookies.txt", "cookies of p");
             r.Link("p/Cache", up2 + "Cache");
           },
       .expect = {{"cmdKillNSCache", "empty"}, {"cmdKillNSAll", "empty"}}},
      {.name = "LinkInCacheToAFileOutside",
       .build =
           [up2](const TreeBuilder& r, const TreeBuilder& o) {
             OutsideFiles(o);
             SoundProfile(r, "p/", SmallPrefs("p"));
             r.Link("p/Cache/file.lnk", "../" + up2 + "file.txt");
           },
       .verify = LinkGoneAfter("cmdKillNSCache", "p/Cache/file.lnk")},
      {.name = "InternetFilesLinkingOutside",
       .build =
           [](const TreeBuilder& r, const TreeBuilder& o) {
             OutsideFiles(o);
             r.Link("Temporary Internet Files", "../outside/TIF");
           },
       .expect = {{"cmdKillIECookies", "empty"},
                  {"cmdKillIECache", "empty"},
                  {"cmdKillIEAll", "ok empty empty"}},
       .soundIe = false},
      {.name = "CookieFileLinkingOutside",
       .build =
           [](const TreeBuilder& r, const TreeBuilder& o) {
             OutsideFiles(o);
             r.Link("Temporary Internet Files/Cookie-out.txt", "../../outside/TIF/Cookie9.txt");
           },
       .verify = LinkGoneAfter("cmdKillIECookies", "Temporary Internet Files/Cookie-out.txt")},
      {.name = "WorkFileLinkingOutside",
       .build =
           [up2](const TreeBuilder& r, const TreeBuilder& o) {
             OutsideFiles(o);
             SoundProfile(r, "p/", SmallPrefs("p"));
             r.Link("p/PREFS.NEW", up2 + "file.txt");
           },
       .expect = HistoryFails("75")},
      {.name = "BackupLinkingOutside",
       .build =
           [up2](const TreeBuilder& r, const TreeBuilder& o) {
             OutsideFiles(o);
             SoundProfile(r, "p/", SmallPrefs("p"));
             r.Link("p/PREFS.BAK", up2 + "file.txt");
           },
       .expect = HistoryFails("75")},
      {.name = "BackupHardLinkedOutside",
       .build =
           [](const TreeBuilder& r, const TreeBuilder& o) {
             OutsideFiles(o);
             SoundProfile(r, "p/", SmallPrefs("p"));
             r.HardLink("p/PREFS.BAK", o.Path("file.txt"));
           }},
      {.name = "WorkFileHardLinkedToPrefs",
       .build =
           [](const TreeBuilder& r, const TreeBuilder&) {
             SoundProfile(r, "p/", SmallPrefs("p"));
             r.HardLink("p/PREFS.NEW", r.Path("p/prefs.js"));
           }},
      {.name = "PrefsHardLinkedOutside",
       .build =
           [](const TreeBuilder& r, const TreeBuilder& o) {
             OutsideFiles(o);
             ProfileRest(r, "p/");
             r.HardLink("p/prefs.js", o.Path("prefs.js"));
           }},
      {.name = "PrefsHardLinkedToItsBackup",
       .build =
           [](const TreeBuilder& r, const TreeBuilder&) {
             SoundProfile(r, "p/", SmallPrefs("p"));
             r.HardLink("p/PREFS.BAK", r.Path("p/prefs.js"));
           },
       .expect = HistoryFails("75")},
      {.name = "HardLinkInCacheToAFileOutside",
       .build =
           [](const TreeBuilder& r, const TreeBuilder& o) {
             OutsideFiles(o);
             SoundProfile(r, "p/", SmallPrefs("p"));
             r.HardLink("p/Cache/hard.tmp", o.Path("file.txt"));
           }},
  };
}

}  // namespace sw::test
