#include "logic/reliability/TreeState.h"
#include "posix/reliability/HostileCase.h"

namespace sw::test {
namespace {

const std::string kIe = "Temporary Internet Files/";

// The counted summaries of the single Netscape buttons name `profiles` profiles.
auto Counts(int profiles) {
  return [profiles](const std::string&, const std::string&, const std::string& shown) {
    const std::string count = "Successful!   " + std::to_string(profiles) + " ";
    const size_t at = shown.find("Successful!   ");
    return at == std::string::npos || shown.compare(at, count.size(), count) == 0
               ? std::string()
               : "wrong count: " + shown;
  };
}

bool Exists(const std::string& path) { return !ReadTreeState(path).empty(); }

// A relative directory path (ending with '/') of components of at most 255 bytes, `length` bytes
// long in all.
std::string PathOfLength(size_t length) {
  std::string path;
  while (path.size() < length) {
    const size_t left = length - path.size();
    // Each piece is a name and its '/'; keep the last piece at least two bytes long.
    size_t piece = std::min<size_t>(200, left);
    if (left - piece == 1) --piece;
    path += std::string(piece - 1, 'n') + "/";
  }
  return path;
}

}  // namespace

std::vector<HostileCase> NameCases() {
  return {
      {.name = "WildcardsInDirectoryNames",
       .build =
           [](const TreeBuilder& r, const TreeBuilder&) {
             for (const char* dir : {"p*q/", "p?/", "[p]/", "p\\q/", "*/"}) {
               SoundProfile(r, dir, SmallPrefs(dir));
             }
           },
       .verify = Counts(6)},
      {.name = "WildcardsInFileNames",
       .build =
           [](const TreeBuilder& r, const TreeBuilder&) {
             SoundProfile(r, "p/", SmallPrefs("p"));
             for (const char* f : {"*", "?", "*.*", "[a]", "a\\b", "Cookie*"})
               r.File("p/Cache/" + std::string(f));
             for (const char* f : {"Cookie*.*", "Cookie?", "*", "[Cookie]"}) r.File(kIe + f);
           },
       .verify =
           [](const std::string& button, const std::string& root, const std::string&) {
             std::string wrong;
             if (button == "cmdKillIECookies" &&
                 (Exists(root + kIe + "Cookie?") || !Exists(root + kIe + "*") ||
                  !Exists(root + kIe + "[Cookie]"))) {
               wrong = "the cookie pattern matched the wrong files";
             }
             if (button == "cmdKillNSCache" && ReadTreeState(root + "p/Cache").size() != 1) {
               wrong = "files left in the cache";
             }
             return wrong;
           }},
      {.name = "DirectoryNamedPrefs",
       .build = [](const TreeBuilder& r,
                   const TreeBuilder&) { SoundProfile(r, "p/prefs.js/", SmallPrefs("nested")); },
       .verify = Counts(2)},
      {.name = "DirectoryNamedCookies",
       .build =
           [](const TreeBuilder& r, const TreeBuilder&) {
             r.File("p/prefs.js", SmallPrefs("p"));
             r.File("p/Cache/c1.tmp", "cached");
             r.File("p/cookies.txt/cookies.txt", "nested cookies");
           },
       .verify = Counts(2)},
      {.name = "NewlinesInNames",
       .build =
           [](const TreeBuilder& r, const TreeBuilder&) {
             SoundProfile(r, "new\nline/", SmallPrefs("newline"));
             r.File("new\nline/Cache/a\nb", "cached");
             r.File(kIe + "Cookie\nline.txt", "cookie");
             r.File(kIe + "page\n.htm", "page");
           },
       .verify = Counts(2)},
      {.name = "NamesThatAreNotUtf8",
       .build =
           [](const TreeBuilder& r, const TreeBuilder&) {
             SoundProfile(r, "\xff\xfe\x80/", SmallPrefs("bytes"));
             r.File("\xff\xfe\x80/Cache/\xc3\x28.tmp", "cached");
             r.File(kIe + "Cookie\xff.txt", "cookie");
           },
       .verify = Counts(2)},
      {.name = "NamesOf255Bytes",
       .build =
           [](const TreeBuilder& r, const TreeBuilder&) {
             const std::string dir = std::string(255, 'n') + "/";
             SoundProfile(r, dir, SmallPrefs("long"));
             r.File(dir + "Cache/" + std::string(255, 'c'), "cached");
             r.File(kIe + "Cookie" + std::string(249, 'c'), "cookie");
           },
       .verify = Counts(2)},
      {.name = "PathsAroundPathMax",
       .build =
           [](const TreeBuilder& r, const TreeBuilder&) {
             // prefs.js at 4,095 bytes (its work file one byte longer), and a profile well beyond.
             const size_t top = r.Top().size() + 1;
             SoundProfile(r, "a/" + PathOfLength(4095 - 8 - top - 2), SmallPrefs("at the limit"));
             SoundProfile(r, "b/" + PathOfLength(4400 - top), SmallPrefs("beyond"));
           },
       .verify = Counts(3)},
      {.name = "TwoThousandLevels",
       .build =
           [](const TreeBuilder& r, const TreeBuilder&) {
             SoundProfile(r, r.Chain("deep", "d", 2000) + "/", SmallPrefs("deep"));
           },
       .verify = Counts(2)},
      {.name = "NamesInOtherLetterCase",
       .build =
           [](const TreeBuilder& r, const TreeBuilder&) {
             r.File("p/PREFS.JS", SmallPrefs("upper"));
             r.File("p/COOKIES.TXT", "cookies");
             r.File("p/cache/c1.tmp", "cached");
             r.File("p/prefs.bak", "an old backup");
           },
       .verify = Counts(2)},
      // Not searched: the root itself and directories whose names start with a full stop.
      {.name = "PrefsInTheRootAndInDotDirectories",
       .build =
           [](const TreeBuilder& r, const TreeBuilder&) {
             r.File("prefs.js", SmallPrefs("root"));
             SoundProfile(r, ".hidden/", SmallPrefs("hidden"));
           },
       .verify = Counts(1)},
      {.name = "CacheHoldingOnlyADirectory",
       .build =
           [](const TreeBuilder& r, const TreeBuilder&) {
             r.File("p/prefs.js", SmallPrefs("p"));
             r.File("p/Cache/sub/kept.tmp", "below the cache");
           },
       .expect = {{"cmdKillNSCache", "empty"}, {"cmdKillNSAll", "empty"}},
       .verify =
           [](const std::string&, const std::string& root, const std::string&) {
             return Exists(root + "p/Cache/sub/kept.tmp") ? "" : "deleted below the cache";
           }},
      {.name = "CacheAsAPlainFile",
       .build =
           [](const TreeBuilder& r, const TreeBuilder&) {
             r.File("p/prefs.js", SmallPrefs("p"));
             r.File("p/Cache", "a file");
           },
       .expect = {{"cmdKillNSCache", "empty"}, {"cmdKillNSAll", "empty"}}},
      {.name = "NoCache",
       .build = [](const TreeBuilder& r,
                   const TreeBuilder&) { r.File("p/prefs.js", SmallPrefs("p")); },
       .expect = {{"cmdKillNSCache", "nodir"}, {"cmdKillNSAll", "nodir"}}},
      {.name = "WorkFilesLeftBehind",
       .build =
           [](const TreeBuilder& r, const TreeBuilder&) {
             SoundProfile(r, "p/", SmallPrefs("p"));
             r.File("p/PREFS.NEW", "half a file");
             r.File("p/PREFS.BAK", "an old backup");
           }},
      {.name = "MixedLineEnds",
       .build =
           [](const TreeBuilder& r, const TreeBuilder&) {
             SoundProfile(r, "p/",
                          "a\rb\nuser_pref(\"browser.url_history.URL_3\", \"x\");\r\r\n\n\rlast");
           },
       .verify =
           [](const std::string& button, const std::string& root, const std::string&) {
             if (button != "cmdKillNS") return std::string();
             return ReadTreeState(root + "p/prefs.js").at("").hash ==
                            ContentHash(
                                "a\r\nb\r\nuser_pref(\"browser.url_history.URL_1\", \"\");\r\n\r\n"
                                "\r\n\r\nlast\r\n")
                        ? std::string()
                        : "rewritten wrongly";
           }},
  };
}

}  // namespace sw::test
