#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/common/readahead/Storage.h"

namespace sw::readahead {

// A predicted directory's state; HACKING.md ("The read-ahead's protocol") says who moves it from
// one to the next and what each memory order guards.
enum State : int {
  kPending,  // to be read
  kReading,  // a reader reads it
  kRead,     // read, its listing not yet taken
  kFailed,   // its read failed
  kTaken,    // the walk has it (or reads it itself)
};

// A directory that the walk is predicted to list.
template <class System>
struct Node {
  using Folder = typename System::Folder;
  using Names = typename System::Names;

  Node(std::string_view n, Key k, const std::shared_ptr<Node>& up,
       std::shared_ptr<std::atomic<long>> count)
      : name(n), key(std::move(k)), parent(up), ahead(std::move(count)) {}
  // One that a reader took counts against the window till the walk takes it from the reader.
  ~Node() {
    if (counted && state.load(std::memory_order_relaxed) != kTaken) ahead->fetch_sub(1);
  }

  const Name name;  // its path is its parent's, the name and the separator
  const Key key;
  const std::weak_ptr<Node> parent;
  std::shared_ptr<Folder> parentFolder;  // what it is opened from, until it is read
  std::atomic<int> state{kPending};
  std::atomic<bool> dropped{false};  // the walk passed it without entering, or left it
  // Written by whoever reads it, before its state says it is read:
  Names names;
  std::shared_ptr<Folder> folder;
  std::vector<std::shared_ptr<Node>> children;  // its predicted subdirectories, in order
  bool counted = false;                         // a reader took it, so it counts against the window
  // Which thread made it, and which read it: what a thread allocated is best freed there.
  bool madeByReader = false;
  bool readByReader = false;
  const std::shared_ptr<std::atomic<long>> ahead;  // the window's count
};

// Whether the walk has passed `dir`, or what it was predicted below: then it will enter none of
// the directories predicted below `dir`.
template <class System>
bool LeftBehind(const Node<System>& dir) {
  if (dir.dropped.load()) return true;
  if (dir.state.load() == kTaken) return false;
  for (std::shared_ptr<Node<System>> up = dir.parent.lock(); up != nullptr;
       up = up->parent.lock()) {
    if (up->dropped.load()) return true;
    if (up->state.load() == kTaken) return false;
  }
  return true;  // the walk left it, and let it go
}

// A directory that the walk has entered, and how far it got through the predicted ones below.
template <class System>
struct Frame {
  std::shared_ptr<Node<System>> node;
  size_t pathLength = 0;  // its path is the walk's up to here
  size_t next = 0;
  // The predicted ones from `next` on by name, made when the walk first lists one out of order.
  std::unique_ptr<std::unordered_map<std::string, size_t>> places = nullptr;

  // Where `dir`, which lies below this frame, is among the predicted directories below it from
  // `next` on; their count when it is not one of them. A walk that lists many directories not
  // predicted (folders that are links, on Windows) looks each up at once, not through all those
  // after.
  size_t Place(std::string_view dir) {
    const std::vector<std::shared_ptr<Node<System>>>& children = node->children;
    if (dir.back() != System::kSeparator) return children.size();
    const std::string_view name = dir.substr(pathLength, dir.size() - pathLength - 1);
    if (next < children.size() && children[next]->name.View() == name) return next;
    if (places == nullptr) {
      places = std::make_unique<std::unordered_map<std::string, size_t>>();
      for (size_t i = next; i < children.size(); ++i) places->emplace(children[i]->name.View(), i);
    }
    const auto place = places->find(std::string(name));
    if (place == places->end() || place->second < next) return children.size();
    return place->second;
  }
};

}  // namespace sw::readahead
