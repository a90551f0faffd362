#include "logic/reliability/TreeState.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace sw::test {
namespace {

char TypeOf(mode_t mode) {
  if (S_ISREG(mode)) return 'f';
  if (S_ISDIR(mode)) return 'd';
  if (S_ISLNK(mode)) return 'l';
  if (S_ISFIFO(mode)) return 'p';
  if (S_ISSOCK(mode)) return 's';
  if (S_ISCHR(mode)) return 'c';
  if (S_ISBLK(mode)) return 'b';
  return '?';
}

struct Name {
  std::string name;
  unsigned char type;  // d_type
};

// The names in an open directory, "." and ".." left out. The descriptor stays open.
std::vector<Name> Names(int dirFd) {
  std::vector<Name> names;
  const int dup = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dup < 0) return names;
  DIR* dir = fdopendir(dup);
  if (dir == nullptr) {
    close(dup);
    return names;
  }
  while (const dirent* e = readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name != "." && name != "..") names.push_back(Name{std::string(name), e->d_type});
  }
  closedir(dir);
  return names;
}

std::uint64_t HashFile(int dirFd, const char* name) {
  const int fd = openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  std::uint64_t hash = ContentHash({});
  static char buffer[1 << 16];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
    hash = ContentHash({buffer, size_t(n)}, hash);
  close(fd);
  return hash;
}

EntryState StateOf(int dirFd, const char* name, const struct stat& st, bool hash) {
  EntryState s;
  s.type = TypeOf(st.st_mode);
  s.mode = st.st_mode & 07777;
  s.mtimeNs = std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  if (s.type == 'f' || s.type == 'l') s.size = static_cast<std::uint64_t>(st.st_size);
  if (s.type == 'f' && hash) s.hash = HashFile(dirFd, name);
  if (s.type == 'l') {
    std::string target(static_cast<size_t>(st.st_size) + 1, '\0');
    const ssize_t n = readlinkat(dirFd, name, target.data(), target.size());
    target.resize(n < 0 ? 0 : static_cast<size_t>(n));
    s.link = std::move(target);
  }
  return s;
}

// Visits the entries of the directory open as `dirFd` (pre-order) and returns a descriptor of the
// same directory: the walk holds two descriptors at most, going back up through "..".
int Walk(int dirFd, const std::string& prefix, const EntryVisitor& visit, const NameFilter& only) {
  for (const auto& [name, type] : Names(dirFd)) {
    // Entries the filter leaves out are looked at only to enter directories.
    if (only && !only(name) && type != DT_DIR && type != DT_UNKNOWN) continue;
    struct stat st;
    if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const std::string path = prefix + name;
    if (!only || only(name)) visit(dirFd, name, path, st);
    if (!S_ISDIR(st.st_mode)) continue;
    const int child = openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child < 0) continue;
    close(dirFd);
    const int back = Walk(child, path + "/", visit, only);
    dirFd = openat(back, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(back);
    if (dirFd < 0) return dirFd;
  }
  return dirFd;
}

}  // namespace

std::vector<std::string> EntryNames(const std::string& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return {};
  std::vector<std::string> names;
  for (Name& n : Names(fd)) names.push_back(std::move(n.name));
  close(fd);
  return names;
}

void WalkTree(const std::string& top, const EntryVisitor& visit, const NameFilter& only) {
  const int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  const int back = Walk(fd, "", visit, only);
  if (back >= 0) close(back);
}

TreeState ReadTreeState(const std::string& top, const NameFilter& hashName,
                        const NameFilter& only) {
  TreeState state;
  struct stat st;
  if (lstat(top.c_str(), &st) != 0) return state;
  state[""] = StateOf(AT_FDCWD, top.c_str(), st, !hashName || hashName(top));
  if (!S_ISDIR(st.st_mode)) return state;
  WalkTree(
      top,
      [&](int dirFd, const std::string& name, const std::string& path, const struct stat& entry) {
        state[path] = StateOf(dirFd, name.c_str(), entry, !hashName || hashName(name));
      },
      only);
  return state;
}

}  // namespace sw::test
