#include "platform/linux/DirAnchors.h"

#include <fcntl.h>
#include <limits.h>

#include <cerrno>
#include <cstring>

#include "platform/Path.h"

namespace sw::linuxfs {

namespace {

constexpr size_t kMaxAnchors = 32;

}  // namespace

void DirAnchors::LeaveFor(std::string_view dir, size_t known) {
  if (anchors_.empty()) return;
  const size_t shared = SharedLength(path_, dir, known);
  while (!anchors_.empty() && anchors_.back().pathLength > shared) anchors_.pop_back();
  path_.resize(anchors_.empty() ? 0 : anchors_.back().pathLength);
}

bool DirAnchors::OpenChild(std::string_view dir, OpenedDir& opened, bool forReading,
                           size_t known) {
  LeaveFor(dir, known);
  if (anchors_.empty()) return false;
  const int mode = forReading ? O_RDONLY : O_PATH;
  const int anchor = anchors_.back().fd.Get();
  const std::string_view rest = dir.substr(anchors_.back().pathLength);
  if (rest.empty()) {
    opened = OpenedDir{UniqueFd(openat(anchor, ".", mode | O_DIRECTORY | O_CLOEXEC))};
    if (!opened.fd.Valid()) opened.error = errno;
    return true;
  }
  // One component: a name, then the separator, and nothing else.
  if (rest.size() < 2 || rest.find('/') != rest.size() - 1) return false;
  // The name as listed opens directly; another case, a link or an error takes the careful way.
  char name[NAME_MAX + 1];
  if (rest.size() - 1 <= NAME_MAX) {
    std::memcpy(name, rest.data(), rest.size() - 1);
    name[rest.size() - 1] = '\0';
    const int fd = openat(anchor, name, mode | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      opened = OpenedDir{UniqueFd(fd)};
      return true;
    }
  }
  opened = OpenDirectoryBelow(anchor, rest, forReading);
  return true;
}

void DirAnchors::Hold(std::string_view dir, int openFd, bool leftFor, size_t known) {
  if (dir.empty() || dir.front() != '/' || dir.back() != '/') return;
  if (!leftFor) LeaveFor(dir, known);  // a directory reached without OpenChild leaves the ones beside it
  if (!anchors_.empty() && anchors_.back().pathLength == dir.size()) return;  // dir itself
  UniqueFd fd(openat(openFd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!fd.Valid()) return;
  // A chain deeper than the anchors goes on from its deepest ones.
  if (anchors_.size() >= kMaxAnchors) anchors_.erase(anchors_.begin());
  path_.append(dir.substr(path_.size()));
  anchors_.push_back(Anchor{dir.size(), std::move(fd)});
}

}  // namespace sw::linuxfs
