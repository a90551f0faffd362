#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/PathWalk.h"
#include "platform/linux/UniqueFd.h"

namespace sw::linuxfs {

// Directories of a depth-first walk, held as anchors (opened only as a place to resolve names
// from, not for reading) so that each directory is opened from its parent rather than resolved
// again from the root. Each anchor lies below the one before it; a few dozen at most are held, so
// a deep walk never runs short of descriptors.
class DirAnchors {
 public:
  // Opens `dir` (an absolute path ending with '/') for reading when it is one component below a
  // held anchor; the anchors that are not above `dir` are let go first, as a depth-first walk
  // leaves them. The component is resolved as OpenDirectory resolves a last component that is not
  // followed: exactly, else without regard to ASCII case, a link giving isLink. False when no
  // anchor fits; `opened` is then untouched.
  bool OpenChild(std::string_view dir, OpenedDir& opened);

  // Holds `dir`, whose directory `listedFd` is open, as the next anchor.
  void Hold(std::string_view dir, int listedFd);

  void Clear() { anchors_.clear(); }

 private:
  struct Anchor {
    std::string path;
    UniqueFd fd;
  };
  std::vector<Anchor> anchors_;
};

}  // namespace sw::linuxfs
