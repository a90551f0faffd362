#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/common/readahead/Tuning.h"

// What each predicted directory's node holds of its own: a name, and its place in the walk's
// order, each within the node as far as it fits.
namespace sw::readahead {

// `head` then `tail`, held within the node up to N of them and on the heap beyond: each one a
// predicted directory makes is an allocation fewer.
template <class T, std::size_t N>
class InlineArray {
 public:
  InlineArray() = default;
  InlineArray(const T* head, std::size_t headSize, const T* tail, std::size_t tailSize)
      : size_(headSize + tailSize) {
    T* to = inline_;
    if (size_ > N) {
      heap_ = std::make_unique<T[]>(size_);
      to = heap_.get();
    }
    std::copy_n(tail, tailSize, std::copy_n(head, headSize, to));
  }
  const T* Data() const { return size_ > N ? heap_.get() : inline_; }
  std::size_t Size() const { return size_; }

 private:
  std::size_t size_ = 0;
  T inline_[N] = {};
  std::unique_ptr<T[]> heap_;
};

// A directory's name (its path is the walk's, held once), as long as most are within the node.
class Name {
 public:
  explicit Name(std::string_view text) : text_(text.data(), text.size(), nullptr, 0) {}
  std::string_view View() const { return std::string_view(text_.Data(), text_.Size()); }

 private:
  InlineArray<char, Tuning::kNameBytes> text_;
};

// The place in the walk's order: from the walk's root down, the place of each directory in its
// parent's listing, for the first levels, within the node, so that comparing two (the readers'
// queue does it at every turn) need not reach memory of its own and a deep tree costs no more a
// node. Below them the order is the likeliest: of two places there that the first levels do not
// tell apart, the deeper one first, as a depth-first walk comes to the deeper one first when
// both are below its path.
class Key {
 public:
  Key() = default;
  Key(const Key& parent, std::uint32_t place)
      : places_(parent.places_), depth_(parent.depth_ + 1), last_(place) {
    if (parent.depth_ < kLevels) places_[parent.depth_] = place;
  }
  bool operator<(const Key& other) const {
    const std::uint32_t kept = std::min({depth_, other.depth_, kLevels});
    for (std::uint32_t i = 0; i < kept; ++i) {
      if (places_[i] != other.places_[i]) return places_[i] < other.places_[i];
    }
    // One holds all of its places: it is the other or above it, which comes first.
    if (depth_ <= kLevels || other.depth_ <= kLevels) return depth_ < other.depth_;
    if (depth_ != other.depth_) return depth_ > other.depth_;
    return last_ < other.last_;
  }

 private:
  static constexpr std::uint32_t kLevels = Tuning::kKeyLevels;
  std::array<std::uint32_t, kLevels> places_{};
  std::uint32_t depth_ = 0;
  std::uint32_t last_ = 0;
};

}  // namespace sw::readahead
