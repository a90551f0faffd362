#include "logic/reliability/TreeBuilder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "logic/reliability/TreeState.h"
#include "posix/reliability/TreeOwner.h"

namespace sw::test {
namespace {

int OpenOrMake(int at, const std::string& name) {
  if (mkdirat(at, name.c_str(), 0755) != 0 && errno != EEXIST) return -1;
  return openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

}  // namespace

int TreeBuilder::Parent(const std::string& rel, std::string& last) const {
  mkdir(top_.c_str(), 0755);  // the top itself, when it is not there yet
  int fd = open(top_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  size_t start = 0;
  for (size_t slash; fd >= 0 && (slash = rel.find('/', start)) != std::string::npos;
       start = slash + 1) {
    const int next = OpenOrMake(fd, rel.substr(start, slash - start));
    close(fd);
    fd = next;
  }
  last = rel.substr(start);
  if (fd < 0) ADD_FAILURE() << "cannot reach the directory of " << rel << ": " << strerror(errno);
  return fd;
}

void TreeBuilder::Dir(const std::string& rel, mode_t mode) const {
  std::string last;
  const int fd = Parent(rel, last);
  if (fd < 0 || rel.empty()) {
    if (fd >= 0) close(fd);
    return;
  }
  if (mkdirat(fd, last.c_str(), mode) != 0 && errno != EEXIST) ADD_FAILURE() << "mkdir " << rel;
  if (fchmodat(fd, last.c_str(), mode, 0) != 0) ADD_FAILURE() << "chmod " << rel;
  close(fd);
}

void TreeBuilder::File(const std::string& rel, const std::string& content, mode_t mode) const {
  std::string last;
  const int dir = Parent(rel, last);
  if (dir < 0) return;
  const int fd = openat(dir, last.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
  close(dir);
  if (fd < 0) {
    ADD_FAILURE() << "create " << rel << ": " << strerror(errno);
    return;
  }
  for (size_t done = 0; done < content.size();) {
    const ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n <= 0) {
      ADD_FAILURE() << "write " << rel;
      break;
    }
    done += static_cast<size_t>(n);
  }
  fchmod(fd, mode);
  close(fd);
}

bool TreeBuilder::Link(const std::string& rel, const std::string& target) const {
  std::string last;
  const int dir = Parent(rel, last);
  if (dir < 0) return false;
  const bool made = symlinkat(target.c_str(), dir, last.c_str()) == 0;
  if (!made) ADD_FAILURE() << "symlink " << rel;
  close(dir);
  return made;
}

void TreeBuilder::HardLink(const std::string& rel, const std::string& existing) const {
  if (link(existing.c_str(), Path(rel).c_str()) != 0) {
    ADD_FAILURE() << "link " << rel << ": " << strerror(errno);
  }
}

void TreeBuilder::Fifo(const std::string& rel) const {
  std::string last;
  const int dir = Parent(rel, last);
  if (dir < 0) return;
  if (mkfifoat(dir, last.c_str(), 0644) != 0) ADD_FAILURE() << "mkfifo " << rel;
  close(dir);
}

void TreeBuilder::Socket(const std::string& rel) const {
  std::string last;
  const int dir = Parent(rel, last);
  if (dir < 0) return;
  // bind takes a path relative to the working directory: go there for the call.
  const int here = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int sock = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, last.c_str(), sizeof addr.sun_path - 1);
  if (fchdir(dir) != 0 || bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ADD_FAILURE() << "socket " << rel << ": " << strerror(errno);
  }
  if (fchdir(here) != 0) ADD_FAILURE() << "cannot return to the working directory";
  close(sock);  // the socket file stays
  close(here);
  close(dir);
}

bool TreeBuilder::CharDevice(const std::string& rel) const {
  std::string last;
  const int dir = Parent(rel, last);
  if (dir < 0) return false;
  const bool node = mknodat(dir, last.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  close(dir);
  if (!node) Link(rel, "/dev/null");
  return node;
}

void TreeBuilder::Mode(const std::string& rel, mode_t mode) const {
  if (rel.empty()) {
    if (chmod(top_.c_str(), mode) != 0) ADD_FAILURE() << "chmod " << top_;
    return;
  }
  std::string last;
  const int dir = Parent(rel, last);
  if (dir < 0) return;
  if (fchmodat(dir, last.c_str(), mode, 0) != 0) ADD_FAILURE() << "chmod " << rel;
  close(dir);
}

std::string TreeBuilder::Chain(const std::string& rel, const std::string& name, int levels) const {
  Dir(rel);
  std::string last;
  int fd = Parent(rel + "/x", last);
  std::string path = rel;
  for (int i = 0; i < levels && fd >= 0; ++i) {
    const int next = OpenOrMake(fd, name);
    close(fd);
    fd = next;
    path += "/" + name;
  }
  if (fd < 0) ADD_FAILURE() << "chain below " << rel;
  close(fd);
  return path;
}

void ChownTree(const std::string& top, uid_t uid, gid_t gid) {
  if (lchown(top.c_str(), uid, gid) != 0) ADD_FAILURE() << "chown " << top;
  WalkTree(top,
           [&](int dirFd, const std::string& name, const std::string& path, const struct stat&) {
             if (fchownat(dirFd, name.c_str(), uid, gid, AT_SYMLINK_NOFOLLOW) != 0) {
               ADD_FAILURE() << "chown " << path;
             }
           });
}

}  // namespace sw::test
