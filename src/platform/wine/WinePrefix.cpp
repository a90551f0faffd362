#include "platform/wine/WinePrefix.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/common/NameRules.h"
#include "platform/linux/UniqueFd.h"

namespace sw::wine {
namespace {

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string HomeDir() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  // As Wine itself does when HOME is unset.
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    return pw->pw_dir;
  }
  return {};
}

// The directory below dir named name: the exact name first, else the first (in byte order) whose
// name differs only in ASCII case. Empty when there is none.
std::string ChildDir(const std::string& dir, const std::string& name) {
  if (IsDirectory(dir + "/" + name)) return dir + "/" + name;
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* e = readdir(d)) {
      const std::string entry = e->d_name;
      if (entry != "." && entry != ".." && EqualsNoCase(entry, name)) names.push_back(entry);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  for (const std::string& entry : names) {
    if (IsDirectory(dir + "/" + entry)) return dir + "/" + entry;
  }
  return {};
}

}  // namespace

std::optional<std::string> PrefixDir() {
  std::string dir;
  if (const char* env = std::getenv("WINEPREFIX"); env != nullptr && *env != '\0') {
    dir = env;
    if (dir[0] != '/') return std::nullopt;  // Wine refuses a relative prefix too
  } else {
    const std::string home = HomeDir();
    if (home.empty()) return std::nullopt;
    dir = home + "/.wine";
  }
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (!IsDirectory(dir)) return std::nullopt;
  return dir;
}

std::optional<std::string> PrefixDir(const std::string& chosen) {
  if (chosen.empty()) return PrefixDir();
  if (!IsDirectory(chosen)) return std::nullopt;
  return chosen;
}

std::string ResolveDosPath(const std::string& dosPath) {
  const auto isSep = [](char c) { return c == '\\' || c == '/'; };
  const char drive = FoldAscii(dosPath.empty() ? '\0' : dosPath[0]);
  // Only absolute paths on a drive: "x:" alone or "x:\...".
  if (dosPath.size() < 2 || drive < 'A' || drive > 'Z' || dosPath[1] != ':' ||
      (dosPath.size() > 2 && !isSep(dosPath[2]))) {
    return {};
  }
  const std::optional<std::string> prefix = PrefixDir();
  if (!prefix) return {};
  // Wine names its drive links in lower case.
  const char letter = static_cast<char>(drive - 'A' + 'a');
  std::string path = *prefix + "/dosdevices/" + letter + ":";
  if (!IsDirectory(path)) return {};

  std::size_t pos = 2;
  while (pos < dosPath.size()) {
    if (isSep(dosPath[pos])) {
      ++pos;
      continue;
    }
    std::size_t end = pos;
    while (end < dosPath.size() && !isSep(dosPath[end])) ++end;
    const std::string component = dosPath.substr(pos, end - pos);
    if (component == "." || component == "..") return {};
    path = ChildDir(path, component);
    if (path.empty()) return {};
    pos = end;
  }
  if (isSep(dosPath.back()) || dosPath.size() == 2) path += '/';
  return path;
}

linuxfs::UniqueFd OpenPrefix(const std::string& prefix) {
  return linuxfs::UniqueFd(open(prefix.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool PrefixMade(const std::string& prefix) {
  const linuxfs::UniqueFd dir = OpenPrefix(prefix);
  return dir.Valid() && PrefixMade(dir.Get());
}

bool PrefixMade(int prefixFd) {
  struct stat st;
  for (const char* name : {"system.reg", "user.reg"}) {
    if (fstatat(prefixFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) {
      return false;
    }
  }
  return true;
}

bool PrefixUpToDate(const std::string& prefix, const std::string& wineProgram) {
  const linuxfs::UniqueFd dir = OpenPrefix(prefix);
  return dir.Valid() && PrefixUpToDate(dir.Get(), wineProgram);
}

bool PrefixUpToDate(int prefixFd, const std::string& wineProgram) {
  // O_NONBLOCK: a FIFO in its place must not block the open.
  const linuxfs::UniqueFd f(
      openat(prefixFd, ".update-timestamp", O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st;
  if (!f.Valid() || fstat(f.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  char buffer[32];
  const ssize_t n = read(f.Get(), buffer, sizeof buffer);
  if (n <= 0) return false;
  const std::string stamp(buffer, static_cast<std::size_t>(n));
  if (stamp.rfind("disable", 0) == 0) return true;
  std::size_t digits = 0;
  while (digits < stamp.size() && digits < 20 && stamp[digits] >= '0' && stamp[digits] <= '9') {
    ++digits;
  }
  if (digits == 0 || digits == 20) return false;
  const unsigned long long seconds = std::stoull(stamp.substr(0, digits));

  std::vector<std::string> launchers{wineProgram};
  if (char* real = realpath(wineProgram.c_str(), nullptr)) {
    launchers.emplace_back(real);
    std::free(real);
  }
  for (const std::string& launcher : launchers) {
    const std::size_t slash = launcher.rfind('/');
    if (slash == std::string::npos) continue;
    const std::string inf = launcher.substr(0, slash) + "/../share/wine/wine.inf";
    if (stat(inf.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<unsigned long long>(st.st_mtime) == seconds) {
      return true;
    }
  }
  return false;
}

}  // namespace sw::wine
