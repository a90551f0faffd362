#include "platform/win32/DirAnchors.h"

namespace sw::win32 {

namespace {

// Folders a walk holds at most: a deep walk never holds many handles.
constexpr size_t kMaxAnchors = 32;

}  // namespace

HANDLE DirAnchors::Hold(std::wstring path, UniqueHandle handle) {
  anchors_.push_back(Anchor{std::move(path), std::move(handle)});
  // A chain deeper than the anchors goes on from its deepest ones.
  if (anchors_.size() > kMaxAnchors) anchors_.erase(anchors_.begin());
  return anchors_.back().handle.Get();
}

}  // namespace sw::win32
