#include "platform/linux/DirAnchors.h"

#include <fcntl.h>
#include <limits.h>

#include <cstring>

namespace sw::linuxfs {

namespace {

constexpr size_t kMaxAnchors = 32;

}  // namespace

bool DirAnchors::OpenChild(std::string_view dir, OpenedDir& opened) {
  while (!anchors_.empty()) {
    const std::string& above = anchors_.back().path;
    if (dir.size() > above.size() && dir.compare(0, above.size(), above) == 0) break;
    anchors_.pop_back();
  }
  if (anchors_.empty()) return false;
  const std::string_view rest = dir.substr(anchors_.back().path.size());
  // One component: a name, then the separator, and nothing else.
  if (rest.size() < 2 || rest.find('/') != rest.size() - 1) return false;
  const int anchor = anchors_.back().fd.Get();
  // The name as listed opens directly; another case, a link or an error takes the careful way.
  char name[NAME_MAX + 1];
  if (rest.size() - 1 <= NAME_MAX) {
    std::memcpy(name, rest.data(), rest.size() - 1);
    name[rest.size() - 1] = '\0';
    const int fd = openat(anchor, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      opened = OpenedDir{UniqueFd(fd)};
      return true;
    }
  }
  opened = OpenDirectoryBelow(anchor, rest, false, true);
  return true;
}

void DirAnchors::Hold(std::string_view dir, int listedFd) {
  if (anchors_.size() >= kMaxAnchors || dir.empty() || dir.front() != '/' || dir.back() != '/') {
    return;
  }
  UniqueFd fd(openat(listedFd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (fd.Valid()) anchors_.push_back(Anchor{std::string(dir), std::move(fd)});
}

}  // namespace sw::linuxfs
