#include "platform/wine/RegFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/linux/UniqueFd.h"

namespace sw::wine {
namespace {

using linuxfs::UniqueFd;

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The owner and group of the old file where we may set them: root may give any, another user
// only a group of its own (the kernel refuses the rest, and the file then stays ours). Before the
// mode, since a change of owner clears the set-id bits.
bool TakeOverIdentity(int fd, const FileContent& old) {
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  if (st.st_uid != old.owner || st.st_gid != old.group) {
    if (fchown(fd, old.owner, old.group) != 0 && fchown(fd, st.st_uid, old.group) != 0 &&
        errno != EPERM) {
      return false;
    }
  }
  return fchmod(fd, old.mode) == 0;
}

}  // namespace

std::optional<FileContent> ReadRegularFile(const std::string& path) {
  // O_NONBLOCK: a FIFO in its place must not block the open.
  UniqueFd f(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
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

bool ReplaceFile(const std::string& dir, const std::string& name, const std::string& bytes,
                 const FileContent& old) {
  std::string temp = dir + "/." + name + ".XXXXXX";
  UniqueFd f(mkostemp(temp.data(), O_CLOEXEC));
  if (!f.Valid()) return false;
  const bool written = TakeOverIdentity(f.Get(), old) && WriteAll(f.Get(), bytes) &&
                       fsync(f.Get()) == 0 && f.Close() == 0;
  if (!written || rename(temp.c_str(), (dir + "/" + name).c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  // The rename is done; flushing the directory makes it last. A directory that cannot be flushed
  // (some file systems refuse) leaves the new content in place all the same.
  const UniqueFd d(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (d.Valid()) fsync(d.Get());
  return true;
}

}  // namespace sw::wine
