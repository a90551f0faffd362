#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/PathWalk.h"
#include "platform/linux/UniqueFd.h"

namespace sw::linuxfs {

// Directories of a depth-first walk, held as anchors (opened only as a place to resolve names
// from, not for reading) so that each directory is opened from its parent rather than resolved
// again from the root. Each anchor lies below the one before it; a few dozen at most are held (the
// deepest ones), so a deep walk never runs short of descriptors and a deep chain is walked down
// one step at a time.
class DirAnchors {
 public:
  // Opens `dir` (an absolute path ending with '/') when it is a held anchor or one component below
  // one; the anchors that are not above `dir` (nor `dir` itself) are let go first, as a
  // depth-first walk leaves them. forReading opens it so that it can be listed, otherwise as an
  // anchor. The component is resolved as OpenDirectory resolves a last component: exactly, else
  // without regard to ASCII case, a link giving isLink. False when no anchor fits; `opened` is
  // then untouched.
  // `known`: how many bytes `dir` is known to share with the deepest anchor's path.
  bool OpenChild(std::string_view dir, OpenedDir& opened, bool forReading = true,
                 size_t known = 0);

  // Holds `dir`, whose directory `openFd` is open, as the next anchor; the shallowest anchor is
  // let go when too many are held. `leftFor` says that OpenChild has just let go of those not
  // above `dir`, so that they need not be compared again.
  void Hold(std::string_view dir, int openFd, bool leftFor = false, size_t known = 0);

  // The length of the deepest anchor's path; after OpenChild or Hold of an absolute `dir` ending
  // with '/', that path is the start of `dir`.
  size_t PathLength() const { return path_.size(); }

  void Clear() {
    anchors_.clear();
    std::string().swap(path_);
  }

 private:
  // Lets go the anchors that are neither above `dir` nor `dir` itself.
  void LeaveFor(std::string_view dir, size_t known);

  // Each anchor's path is the start of the deepest one's: the path is held once.
  struct Anchor {
    size_t pathLength;
    UniqueFd fd;
  };
  std::vector<Anchor> anchors_;
  std::string path_;  // of the deepest anchor
};

}  // namespace sw::linuxfs
