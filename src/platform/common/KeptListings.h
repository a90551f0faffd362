#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/common/NameList.h"

namespace sw {

// The names of the whole listings that one walk took, kept so that the walk's later lookups of a
// name that a directory did not hold need not read the directory again. What is kept is the
// directory as it was when listed; the owner drops everything when the walk ends.
class KeptListings {
 public:
  // Keeps the names of `names` (all entries of the directory) under `dir`, the directory's path as
  // the walk gave it. Past a bound on the memory held, further listings are not kept: false.
  // `known`: how many bytes `dir` is known to share with the directory kept before.
  bool Keep(std::string_view dir, const Listing& names, size_t known = 0);

  // What a kept listing of `dir` tells of `name`: Unknown when none is kept, Absent when it holds
  // no entry equal to `name` without regard to ASCII case, else Listed with `stored` set to the
  // entry that `name` stands for (itself when listed, else the first such entry in listing order).
  // `known`: how many bytes `dir` is known to share with the `dir` of the call before.
  enum class Lookup { Unknown, Absent, Listed };
  Lookup Find(std::string_view dir, std::string_view name, std::string& stored, size_t known = 0);

  void Clear();

 private:
  // A path is kept as the part it does not share with the path kept before it, and every so many
  // paths whole, so that what a listing costs grows neither with the length of the root nor with
  // the depth: the longer the paths, the further apart the whole ones.
  struct Kept {
    const char* path;      // the unshared part of the path, then per entry its length (one byte)
                           // and its bytes
    std::uint32_t shared;  // bytes taken from the path kept before
    std::uint32_t pathLength;  // of the unshared part
    std::uint32_t namesLength;
    std::uint32_t whole;  // the one kept whole that putting it together starts from
  };
  // The path of kept_[k], put together in `out`.
  const std::string& PathOf(size_t k, std::string& out) const;
  // The path of kept_[k], from the one put together before when it is kept_[k - 1]; `agrees`, the
  // bytes it is known to share with a path, is cut to what stays.
  const std::string& CursorPath(size_t k, size_t& agrees);
  // The kept listing of `dir`, or nullptr.
  const Kept* FindKept(std::string_view dir, size_t known);
  // Room for `bytes` more, in blocks that never move: what is kept is written once, and memory is
  // taken only as it is used.
  char* Take(size_t bytes);

  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;  // the free end of the last block
  size_t blockLeft_ = 0;  // and its size
  size_t held_ = 0;
  std::deque<Kept> kept_;
  std::string lastPath_;   // the path kept last
  size_t sinceWhole_ = 0;  // paths kept since the last one kept whole
  std::string scratch_;    // a path put together for a comparison
  // A walk looks into its directories in the order it listed them: the next lookup is most likely
  // for the listing after the one found last, so that is tried before the index.
  size_t cursor_ = 0;
  std::string cursorPath_;  // the path of kept_[cursorPathOf_]
  size_t cursorPathOf_ = SIZE_MAX;
  bool cursorIsLast_ = false;  // cursorPath_ is the `dir` of the last Find
  std::vector<std::pair<size_t, std::uint32_t>> index_;  // (hash of the path, kept_ index), sorted
};

}  // namespace sw
