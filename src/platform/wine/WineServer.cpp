#include "platform/wine/WineServer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/linux/UniqueFd.h"

namespace sw::wine {
namespace {

using linuxfs::UniqueFd;

// The prefix owner's and not writable by others: what Wine itself demands of a server directory.
bool Private(int fd, uid_t owner, bool directory) {
  struct stat st;
  return fstat(fd, &st) == 0 && st.st_uid == owner && (st.st_mode & 022) == 0 &&
         (directory ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode));
}

// The name of the prefix's private temporary directory, from its file "wineserver"; empty when
// there is none or it does not hold a plain name.
std::string TempDirName(int prefixFd, uid_t owner) {
  const UniqueFd f(openat(prefixFd, "wineserver", O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!f.Valid() || !Private(f.Get(), owner, false)) return {};
  char buffer[256];
  ssize_t n;
  do {
    n = read(f.Get(), buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);
  if (n <= 0 || n == static_cast<ssize_t>(sizeof buffer)) return {};
  std::string name(buffer, static_cast<std::size_t>(n));
  while (!name.empty() && (name.back() == '\n' || name.back() == '\r' || name.back() == '\0')) {
    name.pop_back();
  }
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string("/\n\0", 3)) != std::string::npos) {
    return {};
  }
  return name;
}

bool LockHeld(const std::string& serverDir, uid_t owner) {
  // Each component from its parent, never through a link.
  const std::size_t slash = serverDir.rfind('/');
  const UniqueFd parent(
      open(serverDir.substr(0, slash).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!parent.Valid() || !Private(parent.Get(), owner, true)) return false;
  const UniqueFd dir(openat(parent.Get(), serverDir.c_str() + slash + 1,
                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!dir.Valid() || !Private(dir.Get(), owner, true)) return false;
  const UniqueFd lock(openat(dir.Get(), "lock", O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!lock.Valid() || !Private(lock.Get(), owner, false)) return false;
  // An open-file-description query conflicts with a lock of any other owner, this process's own
  // included: the answer does not depend on who asks.
  struct flock query = {};
  query.l_type = F_WRLCK;
  query.l_whence = SEEK_SET;
  query.l_start = 0;
  query.l_len = 0;
  query.l_pid = 0;
  return fcntl(lock.Get(), F_OFD_GETLK, &query) == 0 && query.l_type != F_UNLCK;
}

struct Servers {
  std::vector<std::string> dirs;
  uid_t owner = 0;
};

Servers Find(int prefixFd) {
  struct stat st;
  if (fstat(prefixFd, &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  char server[64];
  std::snprintf(server, sizeof server, "server-%lx-%lx", static_cast<unsigned long>(st.st_dev),
                static_cast<unsigned long>(st.st_ino));
  std::vector<std::string> dirs;
  if (const std::string name = TempDirName(prefixFd, st.st_uid); !name.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    dirs.push_back(base + (base == "/" ? "" : "/") + name + "/" + server);
  }
  dirs.push_back("/tmp/.wine-" + std::to_string(st.st_uid) + "/" + server);
  return {dirs, st.st_uid};
}

}  // namespace

std::vector<std::string> ServerDirs(const std::string& prefix) {
  const UniqueFd dir(open(prefix.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return dir.Valid() ? Find(dir.Get()).dirs : std::vector<std::string>();
}

bool WineServerRunning(const std::string& prefix) {
  const UniqueFd dir(open(prefix.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return dir.Valid() && WineServerRunning(dir.Get());
}

bool WineServerRunning(int prefixFd) {
  const Servers servers = Find(prefixFd);
  for (const std::string& dir : servers.dirs) {
    if (LockHeld(dir, servers.owner)) return true;
  }
  return false;
}

}  // namespace sw::wine
