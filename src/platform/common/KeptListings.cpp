#include "platform/common/KeptListings.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/Path.h"
#include "platform/common/NameRules.h"

namespace sw {

namespace {

// What one walk may hold; a bigger tree is still searched, its further directories read twice.
constexpr size_t kMaxBytes = size_t{32} << 20;
constexpr size_t kMaxName = 255;  // a name's length is kept in one byte
constexpr size_t kBlockBytes = size_t{256} << 10;
// Every so many paths one is kept whole, so that putting a path together takes a few steps; of long
// paths, fewer, so that the whole ones cost a few bytes a listing however deep the walk went. The
// walk's own lookups, in its order, put each path together from the one before.
constexpr size_t kWholeEvery = 16;
constexpr size_t kWholeBytesEach = 4;

size_t Hash(std::string_view path) { return std::hash<std::string_view>{}(path); }

}  // namespace

char* KeptListings::Take(size_t bytes) {
  if (bytes > blockLeft_) {
    const size_t size = std::max(bytes, kBlockBytes);
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
    next_ = blocks_.back().get();
    blockLeft_ = size;
  }
  char* at = next_;
  next_ += bytes;
  blockLeft_ -= bytes;
  return at;
}

const std::string& KeptListings::PathOf(size_t k, std::string& out) const {
  out.clear();
  for (size_t j = kept_[k].whole; j <= k; ++j) {
    out.resize(kept_[j].shared);
    out.append(kept_[j].path, kept_[j].pathLength);
  }
  return out;
}

bool KeptListings::Keep(std::string_view dir, const Listing& names, size_t known) {
  size_t bytes = 0;
  for (size_t i = 0; i < names.Size(); ++i) {
    const size_t length = names.Name(i).size();
    if (length > kMaxName) return false;
    bytes += length + 1;
  }
  size_t shared = 0;
  const bool whole =
      kept_.empty() || sinceWhole_ + 1 >= std::max(kWholeEvery, dir.size() / kWholeBytesEach);
  if (!whole) {
    shared = SharedLength(lastPath_, dir, known);
  }
  const std::string_view rest = dir.substr(shared);
  const size_t cost = rest.size() + bytes + sizeof(Kept) + sizeof(index_[0]);
  if (held_ + cost > kMaxBytes) return false;
  held_ += cost;
  char* out = Take(rest.size() + bytes);
  const auto at = static_cast<std::uint32_t>(kept_.size());
  kept_.push_back(Kept{out, static_cast<std::uint32_t>(shared),
                       static_cast<std::uint32_t>(rest.size()), static_cast<std::uint32_t>(bytes),
                       whole ? at : kept_.back().whole});
  sinceWhole_ = whole ? 0 : sinceWhole_ + 1;
  lastPath_.resize(shared);
  lastPath_.append(rest);
  std::memcpy(out, rest.data(), rest.size());
  out += rest.size();
  for (size_t i = 0; i < names.Size(); ++i) {
    const std::string_view name = names.Name(i);
    *out++ = static_cast<char>(name.size());
    std::memcpy(out, name.data(), name.size());
    out += name.size();
  }
  return true;
}

const std::string& KeptListings::CursorPath(size_t k, size_t& agrees) {
  if (cursorPathOf_ + 1 == k) {
    cursorPath_.resize(kept_[k].shared);
    cursorPath_.append(kept_[k].path, kept_[k].pathLength);
    agrees = std::min<size_t>(agrees, kept_[k].shared);
  } else if (cursorPathOf_ != k) {
    PathOf(k, cursorPath_);
    agrees = 0;
  }
  cursorPathOf_ = k;
  return cursorPath_;
}

const KeptListings::Kept* KeptListings::FindKept(std::string_view dir, size_t known) {
  size_t agrees = cursorIsLast_ ? known : 0;
  cursorIsLast_ = false;
  for (size_t k = cursor_; k < kept_.size() && k < cursor_ + 2; ++k) {
    const std::string& path = CursorPath(k, agrees);
    if (path.size() == dir.size() && SharedLength(path, dir, agrees) == dir.size()) {
      cursor_ = k + 1;
      cursorIsLast_ = true;
      return &kept_[k];
    }
  }
  if (index_.size() < kept_.size()) {
    index_.reserve(kept_.size());
    // Each path put together from the one before, as it was kept.
    const size_t from = index_.size();
    for (size_t k = from; k < kept_.size(); ++k) {
      if (k == from) {
        PathOf(k, scratch_);
      } else {
        scratch_.resize(kept_[k].shared);
        scratch_.append(kept_[k].path, kept_[k].pathLength);
      }
      index_.emplace_back(Hash(scratch_), static_cast<std::uint32_t>(k));
    }
    std::sort(index_.begin(), index_.end());
  }
  const size_t hash = Hash(dir);
  for (auto it = std::lower_bound(index_.begin(), index_.end(), std::make_pair(hash, 0u));
       it != index_.end() && it->first == hash; ++it) {
    if (PathOf(it->second, scratch_) == dir) {
      cursor_ = it->second + 1;
      // The next lookup most likely follows from here.
      cursorPath_.swap(scratch_);
      cursorPathOf_ = it->second;
      cursorIsLast_ = true;
      return &kept_[it->second];
    }
  }
  return nullptr;
}

KeptListings::Lookup KeptListings::Find(std::string_view dir, std::string_view name,
                                        std::string& stored, size_t known) {
  const Kept* kept = FindKept(dir, known);
  if (kept == nullptr) return Lookup::Unknown;
  std::string_view best;
  bool found = false;
  const char* p = kept->path + kept->pathLength;
  for (const char* const end = p + kept->namesLength; p < end;
       p += 1 + static_cast<unsigned char>(*p)) {
    const std::string_view entry(p + 1, static_cast<unsigned char>(*p));
    if (entry.size() != name.size() || !EqualsNoCase(entry, name)) continue;
    if (entry == name || !found || NameLess(entry, best)) best = entry;
    found = true;
    if (entry == name) break;
  }
  if (!found) return Lookup::Absent;
  stored.assign(best);
  return Lookup::Listed;
}

void KeptListings::Clear() {
  // Released, not only emptied: a big walk's listings should not outlive it.
  blocks_.clear();
  next_ = nullptr;
  blockLeft_ = 0;
  held_ = 0;
  sinceWhole_ = 0;
  std::deque<Kept>().swap(kept_);
  std::string().swap(lastPath_);
  std::string().swap(scratch_);
  std::string().swap(cursorPath_);
  cursorPathOf_ = SIZE_MAX;
  cursorIsLast_ = false;
  std::vector<std::pair<size_t, std::uint32_t>>().swap(index_);
  cursor_ = 0;
}

}  // namespace sw
