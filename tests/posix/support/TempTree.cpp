#include "support/TempTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace sw::test {

namespace fs = std::filesystem;

namespace {

std::string Base(TempTree::Where where) {
  struct statfs shm;
  if (where == TempTree::Where::Memory && statfs("/dev/shm", &shm) == 0 &&
      shm.f_type == TMPFS_MAGIC && access("/dev/shm", W_OK) == 0) {
    return "/dev/shm";
  }
  return fs::temp_directory_path().string();
}

// The names in an open directory, "." and ".." left out. The descriptor stays open.
std::vector<std::string> Names(int dirFd) {
  std::vector<std::string> names;
  const int dup = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dup < 0) return names;
  DIR* dir = fdopendir(dup);
  if (dir == nullptr) {
    close(dup);
    return names;
  }
  while (const dirent* e = readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(dir);
  return names;
}

// Empties the directory open as `dirFd`, deepest first, and returns a descriptor of the same
// directory: the walk holds two descriptors at most, going back up through "..", and keeps only
// the names on its way down, so that a tree of any depth goes.
int Empty(int dirFd) {
  std::vector<std::string> down;
  // Per level on the way down, the directories there that would not go: left, the others taken.
  std::vector<std::vector<std::string>> stuck(1);
  for (;;) {
    fchmod(dirFd, 0700);
    std::string sub;
    for (const std::string& name : Names(dirFd)) {
      struct stat entry;
      if (fstatat(dirFd, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) continue;
      if (!S_ISDIR(entry.st_mode)) {
        unlinkat(dirFd, name.c_str(), 0);
      } else if (sub.empty() &&
                 std::find(stuck.back().begin(), stuck.back().end(), name) == stuck.back().end()) {
        sub = name;
      }
    }
    if (!sub.empty()) {
      if (fchmodat(dirFd, sub.c_str(), 0700, 0) != 0) {
        // Not ours to open up: whether it can still be emptied, openat below tells.
      }
      const int child = openat(dirFd, sub.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (child >= 0) {
        close(dirFd);
        dirFd = child;
        down.push_back(std::move(sub));
        stuck.emplace_back();
        continue;
      }
      stuck.back().push_back(std::move(sub));
      continue;
    }
    if (down.empty()) return dirFd;
    const int up = openat(dirFd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(dirFd);
    if (up < 0) return up;
    dirFd = up;
    stuck.pop_back();
    if (unlinkat(dirFd, down.back().c_str(), AT_REMOVEDIR) != 0) {
      stuck.back().push_back(down.back());
    }
    down.pop_back();
  }
}

}  // namespace

std::string TempTree::Dir() const { return root_.string() + "/"; }

TempTree::TempTree(Where where) {
  std::string pattern = Base(where) + "/swtest.XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
}

TempTree::~TempTree() { RemoveTree(root_.string()); }

void TempTree::File(const std::string& relative, const std::string& content) const {
  const fs::path p = root_ / relative;
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

void TempTree::Mkdir(const std::string& relative) const {
  fs::create_directories(root_ / relative);
}

std::string TempTree::Read(const std::string& relative) const {
  return ReadBytes(root_ / relative);
}

bool TempTree::Exists(const std::string& relative) const {
  std::error_code ec;
  return fs::symlink_status(root_ / relative, ec).type() != fs::file_type::not_found;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void RemoveTree(const std::string& top) {
  struct stat st;
  if (lstat(top.c_str(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    unlink(top.c_str());
    return;
  }
  chmod(top.c_str(), 0700);
  const int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  const int back = Empty(fd);
  if (back >= 0) close(back);
  rmdir(top.c_str());
}

}  // namespace sw::test
