#pragma once

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/FindApi.h"

namespace sw {

// The open searches of an IFindApi, by handle. Handles count up from 1, so none is 0 or
// kInvalidFindHandle, and a closed one is not given out again.
template <class Search>
class SearchTable {
 public:
  FindHandle Add(std::unique_ptr<Search> search) {
    const FindHandle handle = next_++;
    open_.emplace_back(handle, std::move(search));
    return handle;
  }

  // The open search of that handle; null when it is not open.
  Search* Find(FindHandle handle) {
    // Few searches are open at once (one a level of a walk), the newest most used.
    for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
      if (it->first == handle) return it->second.get();
    }
    return nullptr;
  }

  // Fills the record with the next entry of the search of that handle (its Deliver); false when
  // the search is not open or has no entry left (its Left).
  bool DeliverNext(FindHandle handle, FindData& findData) {
    Search* search = Find(handle);
    if (search == nullptr || !search->Left()) return false;
    search->Deliver(findData);
    return true;
  }

  // Calls f(search) for every open search.
  template <class F>
  void ForEach(F&& f) {
    for (auto& open : open_) f(*open.second);
  }

  // Takes the search of that handle out of the table; null when it is not open.
  std::unique_ptr<Search> Remove(FindHandle handle) {
    const auto it = std::find_if(open_.begin(), open_.end(),
                                 [&](const auto& open) { return open.first == handle; });
    if (it == open_.end()) return nullptr;
    std::unique_ptr<Search> search = std::move(it->second);
    open_.erase(it);
    return search;
  }

 private:
  std::vector<std::pair<FindHandle, std::unique_ptr<Search>>> open_;
  FindHandle next_ = 1;
};

}  // namespace sw
