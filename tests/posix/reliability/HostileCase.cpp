#include "posix/reliability/HostileCase.h"

namespace sw::test {

std::string SmallPrefs(const std::string& tag) {
  return "// " + tag + "\r\nuser_pref(\"browser.url_history.URL_3\", \"http://" + tag +
         "/\");\r\nuser_pref(\"other\", 1);\r\nuser_pref(\"browser.url_history.URL_8\", "
         "\"http://" +
         tag + "/8\");\r\n";
}

void SoundProfile(const TreeBuilder& root, const std::string& dir, const std::string& prefs) {
  root.File(dir + "prefs.js", prefs);
  ProfileRest(root, dir);
}

void ProfileRest(const TreeBuilder& root, const std::string& dir) {
  root.File(dir + "cookies.txt", "cookies of " + dir);
  root.File(dir + "Cache/c1.tmp", "cached");
}

std::vector<HostileCase> AllHostileCases() {
  std::vector<HostileCase> all;
  for (auto kind : {LinkCases, SpecialFileCases, PermissionCases, NameCases, SizeCases}) {
    for (HostileCase& c : kind()) all.push_back(std::move(c));
  }
  return all;
}

void BuildCase(const HostileCase& c, const TreeBuilder& root, const TreeBuilder& outside) {
  if (c.soundProfile) SoundProfile(root, "good/", SmallPrefs("good"));
  if (c.soundIe) {
    const std::string ie = "Temporary Internet Files/";
    root.File(ie + "Cookie1.txt", "cookie");
    root.File(ie + "page.htm", "page");
    root.File(ie + "sub/Cookie2.txt", "below the cache");
  }
  c.build(root, outside);
}

std::map<std::string, std::string> HistoryFails(const std::string& number) {
  return {{"cmdKillNS", "rt" + number + " end"}, {"cmdKillNSAll", "rt" + number + " end"}};
}

}  // namespace sw::test
