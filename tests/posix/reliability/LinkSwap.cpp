#include "posix/reliability/LinkSwap.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace sw::test {
namespace {

const std::string kIeDir = "Temporary Internet Files";

std::string Path(const ProfileFixture& fixture, const std::string& rel) {
  std::string path = fixture.Root() + rel;
  if (path.back() == '/') path.pop_back();
  return path;
}

// Outside holds a profile's files at its top and an IE cache below kIeDir.
std::string LinkTarget(const std::string& rel) {
  return rel == kIeDir ? "../outside/" + kIeDir : "../../outside";
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

std::string Content(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool Named(const Button& button, const char* name) { return std::string(button.name) == name; }

}  // namespace

std::string SwappedDir(const Button& button) {
  return button.netscape ? ProfileFixture::Profiles()[0] : kIeDir;
}

void SwapForLink(const ProfileFixture& fixture, const std::string& rel) {
  const std::string path = Path(fixture, rel);
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    if (rename(path.c_str(), (path + ".moved").c_str()) != 0) return;
  }
  // A name taken meanwhile stays as it is: nothing is swapped.
  if (!Exists(path) && symlink(LinkTarget(rel).c_str(), path.c_str()) != 0) return;
}

void SwapBack(const ProfileFixture& fixture, const std::string& rel) {
  const std::string path = Path(fixture, rel);
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) unlink(path.c_str());
  if (!Exists(path)) (void)rename((path + ".moved").c_str(), path.c_str());
}

size_t Treated(const ProfileFixture& fixture, const Button& button) {
  const std::string root = fixture.Root();
  const std::string ie = root + kIeDir + "/";
  const bool ieCookies = !Exists(ie + "Cookie1.txt") && !Exists(ie + "Cookie2.txt");
  const bool ieCache = !Exists(ie + "page.htm");
  if (Named(button, "cmdKillIE")) return 1;
  if (Named(button, "cmdKillIECookies")) return ieCookies ? 1 : 0;
  if (Named(button, "cmdKillIECache")) return ieCache ? 1 : 0;
  if (Named(button, "cmdKillIEAll")) return ieCookies && ieCache ? 1 : 0;
  size_t treated = 0;
  for (size_t i = 0; i < ProfileFixture::Profiles().size(); ++i) {
    const std::string p = root + ProfileFixture::Profiles()[i];
    const bool history =
        Exists(p + "prefs.js") && Content(p + "prefs.js") != fixture.OriginalPrefs(i);
    const bool cookies = i < 2 && !Exists(p + "cookies.txt");  // gamma has none to kill
    const bool cache = !Exists(p + "Cache/a.tmp") && !Exists(p + "Cache/b.tmp");
    if (Named(button, "cmdKillNS")) treated += history;
    if (Named(button, "cmdKillNScookies")) treated += cookies;
    if (Named(button, "cmdKillNSCache")) treated += cache;
    if (Named(button, "cmdKillNSAll")) treated += history && (cookies || i == 2) && cache;
  }
  return treated;
}

std::string SwapBreaches(const ProfileFixture& fixture, const Button& button,
                         const std::vector<Event>& log) {
  std::string breaches = fixture.OutsideChanges() + MessageRuleBreaks(log, button);
  const size_t treated = Treated(fixture, button);
  for (const Event& e : log) {
    if (e.kind != "message" || e.caption != "Successful!") continue;
    if (e.text.find("restart Internet Explorer") != std::string::npos) continue;  // the registry
    // A count of profiles follows the word of a single Netscape step; the others treat one cache.
    const std::string tail = e.text.substr(std::string("Successful!").size());
    const size_t counted = button.netscape && !Named(button, "cmdKillNSAll")
                               ? std::strtoul(tail.c_str(), nullptr, 10)
                               : (Named(button, "cmdKillNSAll") ? 0 : 1);
    if (counted > treated) {
      breaches += "success for " + std::to_string(counted) + " but " + std::to_string(treated) +
                  " treated: " + e.text + "; ";
    }
  }
  return breaches;
}

}  // namespace sw::test
