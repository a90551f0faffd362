#include "logic/reliability/ProfileFixture.h"

#include "logic/reliability/Invariants.h"
#include "logic/reliability/TreeBuilder.h"

namespace sw::test {

std::string PrefsContent(const std::string& tag, size_t lines, size_t lineBytes) {
  std::string out;
  for (size_t i = 0; i < lines; ++i) {
    std::string line = i % 2 == 1 ? "user_pref(\"browser.url_history.URL_" + std::to_string(i) +
                                        "\", \"http://" + tag + ".example/"
                                  : "user_pref(\"" + tag + ".pref" + std::to_string(i) + "\", \"";
    if (line.size() < lineBytes) line.append(lineBytes - line.size(), 'a' + char(i % 26));
    out += line + "\");\r\n";
  }
  return out;
}

const std::vector<std::string>& ProfileFixture::Profiles() {
  static const std::vector<std::string> kProfiles = [] {
    std::vector<std::string> profiles;
    for (const char* name : {"alpha", "beta", "gamma"}) {
      profiles.push_back(std::string("users") + kPathSep + name + kPathSep);
    }
    return profiles;
  }();
  return kProfiles;
}

ProfileFixture::ProfileFixture(size_t lines, size_t lineBytes) {
  for (const std::string& p : Profiles()) prefs_.push_back(PrefsContent(p, lines, lineBytes));
  const TreeBuilder out(tree_.Dir() + "outside");
  out.File("prefs.js", "outside prefs\r\n");
  out.File("cookies.txt", "outside cookies\r\n");
  out.File("Cache/o1.tmp", "outside cache");
  out.File("Temporary Internet Files/Cookie9.txt", "outside IE cookie");
  out.File("file.txt", "outside file");
  outside_ = ReadTreeState(tree_.Dir() + "outside");
  Reset();
  prefsAtStart_ = PrefsState(Root());
}

ProfileFixture::~ProfileFixture() { RemoveTree(tree_.Dir() + "root"); }

void ProfileFixture::Reset() const {
  RemoveTree(tree_.Dir() + "root");
  const TreeBuilder root(tree_.Dir() + "root");
  root.Dir("");
  for (size_t i = 0; i < Profiles().size(); ++i) {
    const std::string& p = Profiles()[i];
    root.File(p + "prefs.js", prefs_[i]);
    root.File(p + "Cache/a.tmp", "cached a");
    root.File(p + "Cache/b.tmp", "cached b");
    root.File(p + "Cache/sub/keep.tmp", "kept: below the cache");
  }
  root.File("users/alpha/cookies.txt", "alpha cookies");
  root.File("users/beta/cookies.txt", "beta cookies");
  root.File("users/beta/PREFS.BAK", "an old backup");
  root.Link("users/alpha/Cache/outside.lnk", "../../../../outside/file.txt");
  root.Link("elsewhere", "../outside");
  const std::string ie = "Temporary Internet Files/";
  root.File(ie + "Cookie1.txt", "ie cookie 1");
  root.File(ie + "Cookie2.txt", "ie cookie 2");
  root.File(ie + "page.htm", "cached page");
  root.File(ie + "sub/Cookie3.txt", "kept: below the cache");
  root.Link(ie + "Cookie-link.txt", "../../outside/cookies.txt");
}

std::string ProfileFixture::OutsideChanges() const {
  return TreeDifferences(outside_, ReadTreeState(tree_.Dir() + "outside"));
}

}  // namespace sw::test
