#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Path.h"
#include "platform/common/readahead/Node.h"
#include "platform/common/readahead/Platform.h"
#include "platform/common/readahead/Readers.h"
#include "platform/common/readahead/Tuning.h"

namespace sw {

// Reads the listings of the directories that a depth-first walk will list next, on worker
// threads, while the walk works on the ones before: a cold disk answers many outstanding reads
// far faster than one at a time. Each directory is opened from its parent's open folder without
// following a link, as the walk itself would. The walk still takes the listings one by one in its
// own order, so what it sees is what a reading of its own would have seen, earlier.
//
// The walk is predicted to enter every subdirectory of a listing, in listing order, that its own
// rule enters (WalkEnters, platform/common/NameRules.h). A wrong guess costs a read, never a
// result: a directory not read ahead (or whose read failed) is read by the walk itself, which meets
// the failure then. At most a window of listings is held unread by the walk, so memory and open
// folders stay bounded whatever the tree. This file is the walk's side; readahead/Readers.h the
// readers' queue, readahead/Handover.h what both do, readahead/Tuning.h every number it is tuned
// by. `System` is what a platform gives it (readahead/Platform.h), `system` the object whose calls
// it makes.
template <class System>
class ReadAhead : private readahead::Readers<System> {
  using Base = readahead::Readers<System>;
  using Node = readahead::Node<System>;
  using NodePtr = std::shared_ptr<Node>;
  using Frame = readahead::Frame<System>;
  static_assert(readahead::Platform<System>);

 public:
  using Folder = typename System::Folder;
  using Names = typename System::Names;

  // `system` outlives the read-ahead.
  ReadAhead(const System& system, unsigned threads) : Base(system, threads) {}

  // Ends the workers.
  ~ReadAhead() {
    this->Stop();
    LeaveAll();
    released_.clear();
  }

  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The walk listed `dir` (an absolute path ending with the separator) whole, after Take found no
  // listing read ahead for it: its subdirectories are read next, from the folder that `open()`
  // gives (a std::unique_ptr<Folder> of the walk's own, or null), asked only when it is needed.
  template <class OpenFolder>
  void Offer(std::string_view dir, const Names& names, OpenFolder&& open) {
    // Offered by the listing that Take just left to the walk: a path of another length is another.
    if (unread_ == nullptr || dir.size() != walkPath_.size()) return;
    const NodePtr node = std::move(unread_);
    if (!this->Reserve()) return;
    std::unique_ptr<Folder> own = open();
    if (own == nullptr) {
      this->held_->fetch_sub(1);
      return;
    }
    std::vector<NodePtr> children = this->Predict(node, names, this->Hold(std::move(own)), false);
    if (children.empty()) return;
    node->children = children;
    // A lone subdirectory is the walk's very next listing: the walk reads it sooner than a reader
    // woken for it would (down a chain, every level would cost two wake-ups).
    if (children.size() == 1) return;
    this->QueueForReaders(node, std::move(children));
  }

  // The walk is about to list `dir` whole. When it was read ahead, its listing goes to `out`, its
  // open folder to `folder` (when it has subdirectories), and true; false when the walk must read
  // it itself. Waits for a read under way. What was read ahead of an earlier place of the walk is
  // dropped: the walk has passed it. `known`: how many bytes `dir` is known to share with the
  // directory taken before (a walk knows where its path changed).
  bool Take(std::string_view dir, Names& out, std::shared_ptr<Folder>& folder, size_t known = 0) {
    unread_.reset();
    // Every frame's path is the start of the walk's: one comparison tells which lie above `dir`.
    const size_t shared = SharedLength(walkPath_, dir, known);
    while (!stack_.empty() &&
           !(stack_.back().pathLength <= shared && stack_.back().pathLength < dir.size())) {
      Leave();
    }
    walkPath_.resize(shared);
    walkPath_.append(dir.substr(shared));
    if (stack_.empty()) {
      // The first listing of a walk, or one outside the last: a walk begins there.
      LeaveAll();
      this->ClearQueue();
      unread_ = std::make_shared<Node>(std::string_view(), readahead::Key{}, nullptr, this->ahead_);
      unread_->state.store(readahead::kTaken);
      Enter(unread_);
      return false;
    }
    Frame& top = stack_.back();
    std::vector<NodePtr>& children = top.node->children;
    const size_t at = top.Place(dir);
    if (at == children.size()) {
      // Not predicted: the walk reads it, and what is below it is read ahead from its listing.
      unread_ = std::make_shared<Node>(
          std::string_view(), readahead::Key(top.node->key, UINT32_MAX), top.node, this->ahead_);
      unread_->state.store(readahead::kTaken);
      Enter(unread_);
      return false;
    }
    for (size_t skipped = top.next; skipped < at; ++skipped) Drop(children[skipped]);
    top.next = at + 1;
    NodePtr node = std::move(children[at]);
    int state = node->state.load(std::memory_order_acquire);
    if (state == readahead::kPending &&
        node->state.compare_exchange_strong(state, readahead::kTaken)) {
      node->parentFolder.reset();  // no reader will open it: the queue may hold it a while yet
      unread_ = node;              // the walk reads it itself
      Enter(std::move(node));
      return false;
    }
    if (state == readahead::kReading) state = AwaitRead(*node, children, at + 1);
    node->state.store(readahead::kTaken, std::memory_order_relaxed);
    this->Passed();
    const bool read = state == readahead::kRead;
    if (read) {
      std::swap(out, node->names);
      folder = std::move(node->folder);
    } else {
      unread_ = node;  // its read failed: the walk reads it again and meets the failure itself
      node->children.clear();
    }
    Enter(std::move(node));
    return read;
  }

 private:
  // The walk enters `node`, whose path is the walk's. The directory it entered before, when the
  // walk has taken every one predicted below it, goes at once rather than wait for the walk to
  // come back: a deep chain holds a frame or two, not one a level.
  void Enter(NodePtr node) {
    if (!stack_.empty() && stack_.back().next >= stack_.back().node->children.size()) Leave();
    stack_.push_back(Frame{std::move(node), walkPath_.size()});
  }

  // The walk passes `node` without entering it.
  void Drop(NodePtr& node) {
    node->dropped.store(true);
    int state = readahead::kPending;
    if (node->state.compare_exchange_strong(state, readahead::kTaken)) {
      node->parentFolder.reset();
    } else if (state == readahead::kRead || state == readahead::kFailed) {
      // Its read counted against the window: the room is the readers' now, not once it is freed.
      node->state.store(readahead::kTaken, std::memory_order_relaxed);
      this->Passed();
    }
    Release(std::move(node));
  }

  // The walk is done below the directory it entered last.
  void Leave() {
    Frame& top = stack_.back();
    top.node->dropped.store(true);
    for (size_t i = top.next; i < top.node->children.size(); ++i) Drop(top.node->children[i]);
    Release(std::move(top.node));
    stack_.pop_back();
  }

  void LeaveAll() {
    while (!stack_.empty()) Leave();
    unread_.reset();
  }

  // Lets go of a directory that the walk is done with. Where the allocator keeps each thread's
  // memory apart, what a reader allocated for it goes back to the readers to free: freed on
  // another thread than the one that took it, memory makes both threads share the allocator's lock
  // and its lines, which costs the walk more than the frees. Where one heap serves every thread,
  // that would only move the frees onto the readers (slower, under Wine).
  void Release(NodePtr&& node) {
    const int state = node->state.load(std::memory_order_acquire);
    if (state == readahead::kReading) {  // the reader that reads it lets it go last
      node.reset();
      return;
    }
    node->folder.reset();
    if (!System::kAllocatesPerThread || !node->readByReader) node->names = Names();
    if (!System::kAllocatesPerThread || !node->madeByReader) {
      node.reset();
      return;
    }
    released_.push_back(std::move(node));
    if (released_.size() < readahead::Tuning::kReleasedBatch) return;
    // The readers are not reading: freed here, so that memory stays bounded.
    if (!this->FreeLater(released_)) released_.clear();
  }

  // Waits for the read of `node` to end; its state then. Meanwhile the walk reads those of
  // `later` from `from` on that no reader took yet, as a reader would: it would otherwise wait
  // for a read that ends when it could have made another.
  int AwaitRead(Node& node, std::vector<NodePtr>& later, size_t from) {
    for (;;) {
      const int state = node.state.load(std::memory_order_acquire);
      if (state != readahead::kReading) return state;
      while (from < later.size() && !ReadFor(later[from])) ++from;
      if (from == later.size()) break;
    }
    // A read from the cache ends in microseconds: watched for a while before sleeping, it costs
    // no wake-up from another processor.
    for (int i = 0; this->spin_ && i < readahead::Tuning::kSpins; ++i) {
      const int state = node.state.load(std::memory_order_acquire);
      if (state != readahead::kReading) return state;
      readahead::Tuning::Pause();
    }
    return this->SleepTillRead(node);
  }

  // Reads `node`, unless a reader or the walk took it or the window is full; whether it did.
  bool ReadFor(const NodePtr& node) {
    if (node->state.load() != readahead::kPending || this->Full()) return false;
    if (!this->Claimed(*node)) return false;
    std::vector<NodePtr> children = this->ReadClaimed(node, false, nullptr);
    if (!children.empty()) this->QueueForReaders(node, std::move(children));
    return true;
  }

  std::vector<Frame> stack_;       // from the walk's root to the directory it took last, in part
  std::string walkPath_;           // of the directory it took last
  NodePtr unread_;                 // the directory that Take left to the walk, till it is offered
  std::vector<NodePtr> released_;  // let go, to hand to the readers
};

}  // namespace sw
