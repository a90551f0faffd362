#include "platform/win32/DirAnchors.h"

namespace sw::win32 {

namespace {

// Folders a walk holds at most: a deep walk never holds many handles.
constexpr size_t kMaxAnchors = 32;

}  // namespace

const DirAnchors::Anchor& DirAnchors::Hold(std::wstring path, UniqueHandle handle,
                                           std::wstring wineName) {
  anchors_.push_back(Anchor{std::move(path), std::move(handle), std::move(wineName)});
  // A chain deeper than the anchors goes on from its deepest ones.
  if (anchors_.size() > kMaxAnchors) anchors_.erase(anchors_.begin());
  return anchors_.back();
}

void DirAnchors::HoldListed(const std::wstring& path, HANDLE handle, const std::wstring& wineName) {
  Deepest([&](const std::wstring& anchor) {
    return anchor.size() < path.size() && path.compare(0, anchor.size(), anchor) == 0 &&
           path[anchor.size()] == L'\\';
  });
  HANDLE copy = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    return;
  }
  Hold(path, UniqueHandle(copy), wineName);
}

}  // namespace sw::win32
