#include "platform/common/NameList.h"

#include <algorithm>

#include "platform/common/NameRules.h"

namespace sw {

void Listing::Add(std::string_view name, unsigned char type, std::uint64_t inode) {
  if (entries_.capacity() == 0) {
    entries_.reserve(8);
    names_.reserve(64);
  }
  entries_.push_back(Entry{static_cast<std::uint32_t>(names_.size()),
                           static_cast<std::uint32_t>(name.size()), type, inode, 0});
  names_.append(name);
  names_.push_back('\0');
}

void Listing::Sort() {
  // Most names differ in their first eight bytes: compared as numbers, they need no byte loop.
  for (Entry& e : entries_) e.key = NameKey(std::string_view(names_.data() + e.offset, e.length));
  const auto less = [this](const Entry& a, const Entry& b) {
    if (a.key != b.key) return a.key < b.key;
    return NameLess(std::string_view(names_.data() + a.offset, a.length),
                    std::string_view(names_.data() + b.offset, b.length));
  };
  std::sort(entries_.begin(), entries_.end(), less);
}

void Listing::SortByInode() {
  std::sort(entries_.begin(), entries_.end(),
            [](const Entry& a, const Entry& b) { return a.inode < b.inode; });
}

}  // namespace sw
