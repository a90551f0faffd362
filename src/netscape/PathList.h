#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Path.h"

namespace sw {

// An ordered list of paths, kept small for the long lists of a walk: each path is stored as the
// part it does not share with the one before it, so that a path costs its last name rather than
// its whole length, whatever the root. Read back in order only.
class PathList {
 public:
  void push_back(std::string_view path) { push_back(path, 0); }
  // The same, for a path known to share its first `sharedAtLeast` bytes with the one added last
  // (a walk's next directory shares its parent's path): only the rest is compared.
  void push_back(std::string_view path, size_t sharedAtLeast) {
    const size_t shared =
        sharedAtLeast +
        SharedLength(std::string_view(last_).substr(sharedAtLeast), path.substr(sharedAtLeast));
    entries_.push_back(
        Entry{static_cast<std::uint32_t>(shared), static_cast<std::uint32_t>(bytes_.size())});
    bytes_.append(path.substr(shared));
    last_.resize(shared);
    last_.append(path.substr(shared));
  }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  // Calls f(path) for every path, in order. f may add to the end of the path it is given (a
  // std::string&) but not change what it holds: the next path is made from it.
  template <class F>
  void ForEach(F&& f) const {
    ForEachShared([&](std::string& path, size_t) { f(path); });
  }
  // The same, f(path, shared) told also how many bytes the path shares with the one before.
  template <class F>
  void ForEachShared(F&& f) const {
    std::string path;
    for (size_t i = 0; i < entries_.size(); ++i) {
      const size_t end = i + 1 < entries_.size() ? entries_[i + 1].offset : bytes_.size();
      path.resize(entries_[i].shared);
      path.append(bytes_, entries_[i].offset, end - entries_[i].offset);
      f(path, static_cast<size_t>(entries_[i].shared));
    }
  }

 private:
  struct Entry {
    std::uint32_t shared;  // bytes taken from the path before
    std::uint32_t offset;  // where the rest starts in bytes_
  };
  std::vector<Entry> entries_;
  std::string bytes_;
  std::string last_;
};

}  // namespace sw
