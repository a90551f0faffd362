#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sw {

// Names with their kind (a d_type value on Linux), kept back to back in one buffer (each
// NUL-terminated, so a name can be passed to the *at calls as it is) and sorted into listing order.
class Listing {
 public:
  // `inode` is the entry's inode number as listed; it orders SortByInode only.
  void Add(std::string_view name, unsigned char type, std::uint64_t inode = 0);
  // Into listing order (see CompareNames).
  void Sort();
  // Into the order of the inode numbers, in which a file system such as ext4 reaches the entries'
  // inodes fastest (inodes of one table block one after the other).
  void SortByInode();
  // Empties the listing; its buffers are kept for the next one.
  void Clear() {
    names_.clear();
    entries_.clear();
  }
  // Bytes the listing holds on to.
  size_t Capacity() const { return names_.capacity() + entries_.capacity() * sizeof(Entry); }
  void SetType(size_t i, unsigned char type) { entries_[i].type = type; }
  // Drops the entries for which drop(i) is true, keeping the others in their order.
  template <class F>
  void RemoveIf(F&& drop) {
    size_t kept = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (!drop(i)) entries_[kept++] = entries_[i];
    }
    entries_.resize(kept);
  }

  size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  std::string_view Name(size_t i) const {
    return std::string_view(names_.data() + entries_[i].offset, entries_[i].length);
  }
  const char* CName(size_t i) const { return names_.data() + entries_[i].offset; }
  unsigned char Type(size_t i) const { return entries_[i].type; }

 private:
  struct Entry {
    std::uint32_t offset;
    std::uint32_t length;
    unsigned char type;
    std::uint64_t inode;
    std::uint64_t key;  // NameKey, set by Sort
  };
  std::string names_;
  std::vector<Entry> entries_;
};

}  // namespace sw
