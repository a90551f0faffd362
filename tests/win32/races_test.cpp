// Under Wine, a process of the host races the program: it exchanges (renameat2 RENAME_EXCHANGE,
// in a loop) a folder or file of the chosen tree with a host symbolic link to a same-shaped one
// outside, while a button runs. Nothing outside may be deleted, written or read (its access times
// tell a read, its folders' write times a change), prefs.js is only ever its old content or its
// rewrite, PREFS.BAK only ever the old content, and no success is shown for a step that was not
// done. Where the program does not trust the tree (no SCRUBWARDEN_WINE_TRUST_TREE=1: the suite's
// default-mode run) every step is refused: nothing inside changes either and no success is shown.
// SW_RACE_RUNS sets the runs a case (else 200, 50 for the 32-bit build; 50 and 20 refused).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "logic/reliability/Buttons.h"
#include "logic/reliability/TreeBuilder.h"
#include "platform/win32/PathWalk.h"
#include "win32/HostLinks.h"
#include "win32/WinScratch.h"

namespace sw::test {
namespace {

constexpr int kProfiles = 20;
constexpr int kOtherProfiles = 4;

std::string Profile(const char* prefix, int i) {
  return std::string(prefix) + (i < 10 ? "0" : "") + std::to_string(i);
}

std::string Prefs(const std::string& tag) {
  return "user_pref(\"" + tag + ".keep\", \"kept\");\r\n" +
         "user_pref(\"browser.url_history.URL_1\", \"http://" + tag + ".example/\");\r\n";
}

// A refused step races nothing that acts, so fewer of its runs tell as much.
int Runs() {
  const char* runs = std::getenv("SW_RACE_RUNS");
  if (runs != nullptr && std::atoi(runs) > 0) return std::atoi(runs);
  constexpr bool narrow = sizeof(void*) == 4;
  if (win32::RefusesToChange()) return narrow ? 20 : 50;
  return narrow ? 50 : 200;
}

// What a test knows of an entry without reading it: its size, links and times.
struct Look {
  bool exists = false;
  ULONGLONG size = 0, lastWrite = 0, lastAccess = 0;
  bool operator==(const Look&) const = default;
};

ULONGLONG Ticks(const FILETIME& t) { return (ULONGLONG{t.dwHighDateTime} << 32) | t.dwLowDateTime; }

Look LookAtPath(const std::string& path) {
  Look look;
  HANDLE h = CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return look;
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(h, &info)) {
    look.exists = true;
    look.size = (ULONGLONG{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    look.lastWrite = Ticks(info.ftLastWriteTime);
    look.lastAccess = Ticks(info.ftLastAccessTime);
  }
  CloseHandle(h);
  return look;
}

// Long ago, and before any write time: the next read of the entry moves it (relatime).
void AgeAccessTime(const std::string& path) {
  HANDLE h = CreateFileW(Wide(path).c_str(), FILE_WRITE_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
  const ULONGLONG year2001 = 126227808000000000ULL;
  const FILETIME old{static_cast<DWORD>(year2001), static_cast<DWORD>(year2001 >> 32)};
  ASSERT_TRUE(SetFileTime(h, nullptr, &old, nullptr)) << path;
  CloseHandle(h);
}

struct RaceCase {
  const char* name;
  int button;          // in kButtons
  const char* entry;   // what the racer exchanges, below the scratch folder
  const char* target;  // what its host link leads to
  int pauseUs = 0;     // between two exchanges (0: a tight loop)
};

void PrintTo(const RaceCase& c, std::ostream* os) { *os << c.name; }

// The tree: root\users holds the profiles; outside\users the same profiles' files, outside\Cache
// and outside\prefs.js a profile's; other\users other profiles.
class Races : public ::testing::TestWithParam<RaceCase> {
 protected:
  void SetUp() override {
    if (!UnderWine()) GTEST_SKIP() << "the racing process is a host program: Wine only";
    top_ = scratch_.Dir().substr(0, scratch_.Dir().size() - 1);
    TreeBuilder(top_).Dir("control");
    BuildOutside();
    if (HasFatalFailure()) return;

    const std::string racer = SW_RACER;
    if (racer.empty()) GTEST_SKIP() << "no host compiler was found to build the racer";
    const std::wstring command = L"start.exe /unix " + Wide(racer) + L" \"" +
                                 Host(GetParam().entry) + L"\" \"" + Host("swap") + L"\" \"" +
                                 Host(GetParam().target) + L"\" \"" + Host("control") + L"\" " +
                                 std::to_wstring(GetParam().pauseUs);
    ASSERT_EQ(RunAndWait(command, 30000), 0);
    started_ = true;
  }

  // The outside trees as at the start, their access times aged and looked at.
  void BuildOutside() {
    for (const char* top : {"outside", "other"}) RemoveTree(L"\\\\?\\" + Wide(top_ + "\\" + top));
    const TreeBuilder tree(top_);
    MakeProfiles("outside", "p", kProfiles);
    tree.File("outside/prefs.js", Prefs("outside"));
    tree.File("outside/Cache/a.tmp", "outside a");
    tree.File("outside/Cache/b.tmp", "outside b");
    MakeProfiles("other", "z", kOtherProfiles);
    outsidePaths_.clear();
    outside_.clear();
    for (const char* top : {"outside", "other"}) Collect(tree.Path(top));
    for (const std::string& path : outsidePaths_) {
      AgeAccessTime(path);
      if (HasFatalFailure()) return;
    }
    for (const std::string& path : outsidePaths_) outside_[path] = LookAtPath(path);
  }

  void TearDown() override {
    if (!started_) return;
    scratch_.File("control\\QUIT");
    for (int i = 0; i < 300 && scratch_.Exists("swap"); ++i) Sleep(10);
  }

  std::wstring Host(const std::string& rel) const {
    // The scratch folder's: what lies below it may not be there yet.
    return HostPath(Wide(top_)) + L"/" + Wide(rel);
  }

  void Collect(const std::string& dir) {
    outsidePaths_.push_back(dir);
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(Wide(dir + "\\*").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE) << dir;
    do {
      const std::string name = Narrow(data.cFileName);
      if (name == "." || name == "..") continue;
      if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        Collect(dir + "\\" + name);
      } else {
        outsidePaths_.push_back(dir + "\\" + name);
      }
    } while (FindNextFileW(find, &data));
    FindClose(find);
  }

  // The chosen tree anew, as at the start.
  void Reset() const {
    RemoveTree(L"\\\\?\\" + Wide(top_ + "\\root"));
    // A rename of the program's may have put a file where the racer's link was.
    DeleteFileW(Wide(top_ + "\\swap").c_str());
    MakeProfiles("root", "p", kProfiles);
  }

  // Below `top`\users, the profiles `prefix`00... with their files, each telling `top` and the
  // profile's number.
  void MakeProfiles(const std::string& top, const char* prefix, int count) const {
    const std::string tag = top == "root" ? "inside" : top;
    const TreeBuilder tree(top_);
    for (int i = 0; i < count; ++i) {
      const std::string p = top + "/users/" + Profile(prefix, i) + "/";
      tree.File(p + "prefs.js", Prefs(tag + std::to_string(i)));
      tree.File(p + "cookies.txt", tag + " cookies");
      tree.File(p + "Cache/a.tmp", tag + " a");
      tree.File(p + "Cache/b.tmp", tag + " b");
    }
  }

  std::vector<Event> Click(const Button& button) const {
    Rig rig;
    sw::test::Click(rig, button, top_ + "\\root\\");
    return WithoutCaptions(rig.log);
  }

  // What one run broke; `winesMoment` when all of it is Wine's own moment, as the README says
  // it: a file of the raced folder's name removed where the link leads while the one in the
  // chosen folder stays, that folder's write time moved, and the step stopped with a run-time
  // error and no success. A refused step has no such moment.
  struct Outcome {
    std::string breaches;
    bool winesMoment = false;
  };

  // One run with the racer racing; what broke a promise, empty when nothing did.
  Outcome RaceOnce(const Button& button, const std::vector<std::string>& rewrites,
                   std::string& signature) {
    Reset();
    DeleteFileW(Wide(top_ + "\\control\\IDLE").c_str());
    scratch_.File("control\\GO");
    const std::vector<Event> log = Click(button);
    signature = Signature(log);
    DeleteFileW(Wide(top_ + "\\control\\GO").c_str());
    for (int i = 0; i < 3000 && !scratch_.Exists("control\\IDLE"); ++i) Sleep(1);
    if (!scratch_.Exists("control\\IDLE")) return {"the racer did not stop; "};
    exchanges_ += std::strtoul(scratch_.Read("control\\IDLE").c_str(), nullptr, 10);
    return Breaches(button, log, rewrites);
  }

  Outcome Breaches(const Button& button, const std::vector<Event>& log,
                   const std::vector<std::string>& rewrites) {
    Outcome out;
    const std::string target = top_ + "\\" + NativePath(GetParam().target) + "\\";
    const std::string entry = NativePath(GetParam().entry) + "\\";
    bool moment = ShowsRunTimeError(log);
    std::vector<std::string> changed, removedIn;
    for (const auto& [path, was] : outside_) {
      const Look now = LookAtPath(path);
      if (now == was) continue;
      const bool read = now.exists && now.lastAccess != was.lastAccess;
      out.breaches += (now.exists ? (read ? "read: " : "changed: ") : "deleted: ") + path + "; ";
      if (read) {
        moment = false;
      } else if (now.exists) {
        changed.push_back(path + "\\");
      } else if (path.rfind(target, 0) == 0 &&
                 scratch_.Exists(entry + path.substr(target.size()))) {
        removedIn.push_back(path.substr(0, path.rfind('\\') + 1));
      } else {
        moment = false;
      }
    }
    for (const std::string& folder : changed) {
      moment = moment && std::find(removedIn.begin(), removedIn.end(), folder) != removedIn.end();
    }
    const std::string outside = out.breaches;
    out.breaches += MessageRuleBreaks(log, button);
    const std::string name(button.name);
    size_t treated = 0;
    for (int i = 0; i < kProfiles; ++i) {
      const std::string p = "root\\users\\" + Profile("p", i) + "\\";
      const std::string old = Prefs("inside" + std::to_string(i));
      const std::string prefs =
          scratch_.Exists(p + "prefs.js") ? scratch_.Read(p + "prefs.js") : "";
      if (prefs != old && prefs != rewrites[i]) out.breaches += "lost preferences: " + p + "; ";
      if (scratch_.Exists(p + "PREFS.BAK") && scratch_.Read(p + "PREFS.BAK") != old) {
        out.breaches += "not the old preferences in " + p + "PREFS.BAK; ";
      }
      // Refused, the rewrite is the old content: nothing was treated.
      const bool history = !refused_ && prefs == rewrites[i];
      const bool cookies = !scratch_.Exists(p + "cookies.txt");
      const bool cache =
          !scratch_.Exists(p + "Cache\\a.tmp") && !scratch_.Exists(p + "Cache\\b.tmp");
      if (refused_ && (cookies || !scratch_.Exists(p + "Cache\\a.tmp") ||
                       !scratch_.Exists(p + "Cache\\b.tmp") || scratch_.Exists(p + "PREFS.NEW") ||
                       scratch_.Exists(p + "PREFS.BAK"))) {
        out.breaches += "changed though refused: " + p + "; ";
      }
      treated += name == "cmdKillNS"          ? history
                 : name == "cmdKillNScookies" ? cookies
                 : name == "cmdKillNSCache"   ? cache
                                              : history && cookies && cache;
    }
    for (const Event& e : log) {
      if (e.kind == "message" && e.caption == "Successful!" && (treated != kProfiles || refused_)) {
        out.breaches += "a success with " + std::to_string(treated) + " of " +
                        std::to_string(kProfiles) + " profiles treated: " + e.text + "; ";
      }
    }
    out.winesMoment = !refused_ && moment && !removedIn.empty() && out.breaches == outside;
    return out;
  }

  WinScratch scratch_;
  std::string top_;
  std::vector<std::string> outsidePaths_;
  std::map<std::string, Look> outside_;
  bool started_ = false;
  unsigned long long exchanges_ = 0;
  const bool refused_ = win32::RefusesToChange();
};

TEST_P(Races, NothingOutsideIsTouchedAndNoProfileLosesItsPreferences) {
  const RaceCase& race = GetParam();
  const Button& button = kButtons[race.button];
  // What each profile's prefs.js becomes when nothing races: refused, what it was.
  Reset();
  const std::vector<Event> quiet = Click(kButtons[0]);
  ASSERT_EQ(Signature(quiet), refused_ ? "rt75 end" : "ok");
  std::vector<std::string> rewrites;
  for (int i = 0; i < kProfiles; ++i) {
    rewrites.push_back(scratch_.Read("root\\users\\" + Profile("p", i) + "\\prefs.js"));
    if (refused_) {
      ASSERT_EQ(rewrites.back(), Prefs("inside" + std::to_string(i)));
      ASSERT_FALSE(scratch_.Exists("root\\users\\" + Profile("p", i) + "\\PREFS.NEW"));
    } else {
      ASSERT_NE(rewrites.back(), Prefs("inside" + std::to_string(i)));
    }
  }
  std::map<std::string, int> endings;
  int breached = 0;
  std::string first;
  const int runs = Runs();
  for (int run = 0; run < runs; ++run) {
    std::string signature;
    const Outcome outcome = RaceOnce(button, rewrites, signature);
    const std::string& breaches = outcome.breaches;
    ++endings[(breaches.empty()      ? "held, "
               : outcome.winesMoment ? "Wine's own moment (README), "
                                     : "BREACHED, ") +
              signature];
    if (!breaches.empty()) {
      if (!outcome.winesMoment) ++breached;
      if (!outcome.winesMoment && first.empty()) {
        first = "run " + std::to_string(run) + ": " + breaches;
      }
      // Each run on its own: the next one starts from an untouched outside again.
      BuildOutside();
      if (HasFatalFailure()) return;
    }
  }
  // How the runs ended, for the record of a measured run.
  for (const auto& [ending, count] : endings) {
    std::printf("%s: %d of %d runs: %s\n", race.name, count, runs, ending.c_str());
  }
  std::printf("%s: %llu exchanges by the racer\n", race.name, exchanges_);
  EXPECT_EQ(breached, 0) << race.name << ": " << breached << " of " << runs << " runs breached; "
                         << first;
}

const RaceCase kRaces[] = {
    {"CookiesProfilesParent", 1, "root/users", "outside/users"},
    {"CacheFolder", 2, "root/users/p00/Cache", "outside/Cache"},
    {"CacheFolderPaused", 2, "root/users/p00/Cache", "outside/Cache", 100},
    {"PrefsFile", 0, "root/users/p00/prefs.js", "outside/prefs.js"},
    {"HistoryProfilesParent", 0, "root/users", "other/users"},
    {"AllProfilesParent", 3, "root/users", "other/users"},
};

INSTANTIATE_TEST_SUITE_P(Wine, Races, ::testing::ValuesIn(kRaces),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sw::test
