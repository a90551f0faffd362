// Time from the press of "Kill Internet Explorer v3.x+ History" to its message, in a real Wine
// prefix with no Wine program running: the registry as it deletes now (user.reg edited) beside
// the earlier way (Wine's "reg delete", which starts a wineserver for the prefix first).
//
// usage: scrubwarden_winebench [ROUNDS]   (default 5; needs wine and wineserver on the PATH)
// Makes one prefix in a new directory below $TMPDIR (about 700 MB, some seconds) and removes it.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/wine/Spawn.h"
#include "platform/wine/WineRegistry.h"
#include "platform/wine/WineServer.h"

namespace {

const std::string kKey = "Software\\Microsoft\\Internet Explorer\\TypedURLs";
std::string prefix, home, wine, wineserver;

// A home of the run's own: Wine's menu builder puts the new prefix's file types into its menus.
int Run(const std::vector<std::string>& argv) {
  return sw::wine::RunAndWait(
      argv, {"WINEPREFIX=" + prefix, "WINEDEBUG=-all", "WINEDLLOVERRIDES=mscoree,mshtml=",
             "DISPLAY=", "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
             "XDG_CACHE_HOME=" + home + "/.cache", "XDG_DATA_HOME=" + home + "/.local/share"});
}

// The key in the prefix's user.reg, and no wineserver left running.
bool PutKey() {
  const bool added = Run({wine, "reg", "add", "HKCU\\" + kKey, "/v", "url1", "/d",
                          "http://a.example/", "/f"}) == 0;
  Run({wineserver, "-k"});
  Run({wineserver, "-w"});
  return added && !sw::wine::WineServerRunning(prefix);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

template <typename F>
double Seconds(F&& f, bool& ok) {
  const auto start = std::chrono::steady_clock::now();
  ok = f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  wine = sw::wine::FindOnPath("wine");
  wineserver = sw::wine::FindOnPath("wineserver");
  if (wine.empty() || wineserver.empty()) {
    std::fprintf(stderr, "wine and wineserver must be on the PATH\n");
    return 2;
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp != nullptr && *tmp == '/' ? tmp : "/tmp") + "/winebench.XXXXXX";
  if (mkdtemp(dir.data()) == nullptr) return 2;
  prefix = dir + "/prefix";
  home = dir + "/home";
  std::filesystem::create_directory(home);
  std::fprintf(stderr, "making a prefix in %s ...\n", prefix.c_str());
  int status = Run({wine, "wineboot", "--init"}) == 0 && PutKey() ? 0 : 1;

  std::vector<double> now, before;
  sw::WineRegistry registry(prefix, wine);
  for (int r = 0; r < rounds && status == 0; ++r) {
    bool ok = false;
    // Each side in turn first, so neither always finds the disk cache warm.
    for (int side = 0; side < 2 && status == 0; ++side) {
      if ((side + r) % 2 == 0) {
        now.push_back(
            Seconds([&] { return registry.DeleteKey(sw::kHkeyCurrentUser, kKey) == 0; }, ok));
      } else {
        before.push_back(Seconds(
            [&] {
              return sw::wine::RunAndWait(
                         {wine, "reg", "delete", "HKEY_CURRENT_USER\\" + kKey, "/f"},
                         {"WINEPREFIX=" + prefix, "WINEDEBUG=-all"}) == 0;
            },
            ok));
      }
      if (!ok || !PutKey()) status = 1;
    }
  }
  Run({wineserver, "-k"});
  Run({wineserver, "-w"});
  // Wine's server directories of our prefix (each named for it), then the prefix.
  for (const std::string& server : sw::wine::ServerDirs(prefix)) {
    std::error_code ignored;
    std::filesystem::remove_all(server, ignored);
    if (server.find("/.wine-") == std::string::npos) {
      std::filesystem::remove(std::filesystem::path(server).parent_path(), ignored);
    }
  }
  std::filesystem::remove_all(dir);
  if (status != 0) {
    std::fprintf(stderr, "a deletion or the prefix setup failed\n");
    return 1;
  }
  std::printf("%-52s %10s\n", "IE history, idle real prefix (median of rounds)", "seconds");
  std::printf("%-52s %10.4f\n", "  now: user.reg edited", Median(now));
  std::printf("%-52s %10.4f\n", "  before: wine reg delete (cold wineserver)", Median(before));
  std::printf("%-52s %10.0fx\n", "  ratio", Median(before) / std::max(Median(now), 1e-9));
  return 0;
}
