#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sw {

// An ordered list of paths, kept small for the long lists of a walk: each path is stored as the
// part it does not share with the one before it, so that a path costs its last name rather than
// its whole length, whatever the root. Read back in order only.
class PathList {
 public:
  void push_back(std::string_view path) {
    size_t shared = 0;
    const size_t most = last_.size() < path.size() ? last_.size() : path.size();
    while (shared < most && last_[shared] == path[shared]) ++shared;
    entries_.push_back(
        Entry{static_cast<std::uint32_t>(shared), static_cast<std::uint32_t>(bytes_.size())});
    bytes_.append(path.substr(shared));
    last_.assign(path);
  }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  // Calls f(path) for every path, in order.
  template <class F>
  void ForEach(F&& f) const {
    std::string path;
    for (size_t i = 0; i < entries_.size(); ++i) {
      const size_t end = i + 1 < entries_.size() ? entries_[i + 1].offset : bytes_.size();
      path.resize(entries_[i].shared);
      path.append(bytes_, entries_[i].offset, end - entries_[i].offset);
      f(static_cast<const std::string&>(path));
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
