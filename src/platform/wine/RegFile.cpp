#include "platform/wine/RegFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/linux/OsCalls.h"
#include "platform/linux/Ownership.h"
#include "platform/linux/PathWalk.h"
#include "platform/linux/ReadBack.h"
#include "platform/linux/SafeOpen.h"
#include "platform/linux/UniqueFd.h"

namespace sw::wine {
namespace {

namespace os = linuxfs::os;
using linuxfs::UniqueFd;

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = os::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The owner, group and mode of the old file where we may set them and the file system keeps them
// (root may give any owner, another user only a group of its own); never a set-id bit.
bool TakeOverIdentity(int fd, const FileContent& old) {
  struct stat like {};
  like.st_uid = old.owner;
  like.st_gid = old.group;
  like.st_mode = S_IFREG | (old.mode & 0777);
  return linuxfs::KeepOwnerAndMode(fd, like) == 0;
}

// Whether the open file holds `bytes` as its file system stored them (read back whole where the
// file system may misreport).
bool Holds(int fd, const std::string& bytes) {
  WrittenTally tally(linuxfs::MayMisreport(fd));
  tally.Add(bytes.data(), bytes.size());
  return linuxfs::HoldsWritten(fd, tally.Size(), tally.Expected());
}

// Creates a new private file ".<name>.XXXXXX" in dirFd; its name goes to `temp`.
UniqueFd CreateTemporary(int dirFd, const std::string& name, std::string& temp) {
  constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[6];
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return {};
    temp = "." + name + ".";
    for (const unsigned char r : random) temp += kLetters[r % (sizeof kLetters - 1)];
    UniqueFd f(
        openat(dirFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (f.Valid() || errno != EEXIST) return f;
  }
  return {};
}

// Whether `name` in dirFd stands for the open file fd and the file has no other name.
bool StillNamed(int fd, int dirFd, const std::string& name) {
  struct stat file, named;
  return fstat(fd, &file) == 0 && file.st_nlink == 1 &&
         os::fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         named.st_dev == file.st_dev && named.st_ino == file.st_ino;
}

}  // namespace

std::optional<FileContent> ReadRegularFile(int dirFd, const std::string& name) {
  // O_NONBLOCK: a FIFO in its place must not block the open.
  UniqueFd f(openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  struct stat st;
  if (!f.Valid() || fstat(f.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  FileContent content;
  content.mode = st.st_mode & 07777;
  content.owner = st.st_uid;
  content.group = st.st_gid;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(f.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    content.bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return content;
}

bool ReplaceFile(int dirFd, const std::string& name, const std::string& bytes,
                 const FileContent& old) {
  std::string temp;
  UniqueFd f = CreateTemporary(dirFd, name, temp);
  if (!f.Valid()) return false;
  const bool written = WriteAll(f.Get(), bytes) && fsync(f.Get()) == 0 && Holds(f.Get(), bytes) &&
                       TakeOverIdentity(f.Get(), old) && StillNamed(f.Get(), dirFd, temp);
  // Spelt as the directory lists it: a file system that ignores case keeps the spelling of the
  // name renamed onto.
  const std::string listed = linuxfs::FindNoCase(dirFd, name).value_or(name);
  if (!written || os::renameat(dirFd, temp.c_str(), dirFd, listed.c_str()) != 0) {
    // Only our own file goes: a name that now stands for another is left to its owner. Closed
    // first: a FUSE driver may not cope with a file removed while it is open.
    struct stat st;
    if (fstat(f.Get(), &st) == 0) {
      f.Reset();
      linuxfs::RemoveIfStill(dirFd, temp, st);
    }
    return false;
  }
  // The rename is done; flushing the directory makes it last. A directory that cannot be flushed
  // (some file systems refuse) leaves the new content in place all the same.
  fsync(dirFd);
  return StillNamed(f.Get(), dirFd, listed);
}

}  // namespace sw::wine
