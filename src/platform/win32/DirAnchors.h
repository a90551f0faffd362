#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/UniqueHandle.h"

namespace sw::win32 {

// Folders of a depth-first walk held open as places to open names from, so that each listing
// opens its folder from a held parent rather than walking again from the volume's root. Each held
// folder lies below the one before it and was opened by OpenFolder (never through a reparse
// point); a handle keeps naming that folder whatever is renamed or swapped above it later. At most
// a few dozen (the deepest) are held.
class DirAnchors {
 public:
  struct Anchor {
    std::wstring path;  // without a final '\'
    UniqueHandle handle;
    std::wstring wineName;  // under Wine, its name as checked when it was opened
  };

  // The deepest held folder whose path `fits` (a callable taking the path) accepts; the ones
  // deeper than it are let go first, as a depth-first walk leaves them. Null when none fits.
  template <class Fits>
  const Anchor* Deepest(Fits&& fits) {
    while (!anchors_.empty()) {
      if (fits(anchors_.back().path)) return &anchors_.back();
      anchors_.pop_back();
    }
    return nullptr;
  }

  // Holds a duplicate of the open folder `handle` (at `path`, without a final '\') as the next
  // anchor, once the anchors that do not lie above it are let go: a folder a walk has listed is
  // where the walk opens its subfolders from. Nothing is held when the handle cannot be
  // duplicated.
  void HoldListed(const std::wstring& path, HANDLE handle, const std::wstring& wineName);

  // Holds the open folder `path`, which lies below the deepest one held, as the next anchor; the
  // shallowest anchor is let go when too many are held. Returns the anchor, now held (until the
  // next call).
  const Anchor& Hold(std::wstring path, UniqueHandle handle, std::wstring wineName);

  void Clear() { anchors_.clear(); }

 private:
  std::vector<Anchor> anchors_;  // each below the one before it
};

}  // namespace sw::win32
