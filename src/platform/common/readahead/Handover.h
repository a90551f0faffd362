#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/FindApi.h"
#include "platform/common/NameRules.h"
#include "platform/common/readahead/Node.h"
#include "platform/common/readahead/Tuning.h"

namespace sw::readahead {

// What the walk and the readers both do: count the window and the open folders, read a directory
// claimed for reading, and hand its listing over to the walk, waking it when it waits for that one.
// The predicted directories form a tree that the walk follows on its own, with no lock: a reader
// hands a listing over through the directory's state alone. Only the readers share a lock, for
// the queue of directories still to read (readahead/Readers.h).
template <class System>
class Handover {
 protected:
  using Folder = typename System::Folder;
  using Names = typename System::Names;
  using NodePtr = std::shared_ptr<Node<System>>;

  Handover(const System& system, unsigned threads)
      : system_(system),
        window_(static_cast<long>(Tuning::kWindowPerWorker * std::max(threads, 1u))),
        spin_(system.Processors() >= Tuning::kSpinningProcessors),
        maxHeld_(system.MaxHeld()) {}

  // Counts one more open folder in held_, where there is room for it: each is counted from before
  // it is opened (a reader's while it reads too) till it is closed, so that the readers never take
  // more than their share of the descriptors or handles that the process may open.
  bool Reserve() {
    long held = held_->load();
    while (held < maxHeld_) {
      if (held_->compare_exchange_weak(held, held + 1)) return true;
    }
    return false;
  }

  // A shared folder, counted in held_ by Reserve, that gives its count back when it closes.
  std::shared_ptr<Folder> Hold(std::unique_ptr<Folder> folder) {
    return std::shared_ptr<Folder>(folder.release(), [held = held_](Folder* owned) {
      delete owned;
      held->fetch_sub(1);
    });
  }

  // Whether the window or the open folders leave no room for one more read.
  bool Full() const { return ahead_->load() >= window_ || held_->load() >= maxHeld_; }

  // The subdirectories of `node` that the walk will enter, by its own rule, listed in `names` from
  // `folder`.
  std::vector<NodePtr> Predict(const NodePtr& node, const Names& names,
                               const std::shared_ptr<Folder>& folder, bool byReader) const {
    std::vector<NodePtr> children;
    if (folder == nullptr) return children;
    const size_t count = System::Count(names);
    for (size_t i = 0; i < count; ++i) {
      const std::string_view name = System::Name(names, i);
      if (!WalkEnters(name, (System::Attributes(names, i) & attr::kDirectory) != 0)) continue;
      children.push_back(std::make_shared<Node<System>>(
          name, Key(node->key, static_cast<std::uint32_t>(i)), node, ahead_));
      children.back()->parentFolder = folder;
      children.back()->madeByReader = byReader;
    }
    return children;
  }

  // Claims `node`, still to be read, for reading: whether no one else took it first. From then
  // on it counts against the window.
  bool Claimed(Node<System>& node) {
    int state = kPending;
    if (!node.state.compare_exchange_strong(state, kReading)) return false;
    node.counted = true;
    ahead_->fetch_add(1);
    return true;
  }

  // What a reader's thread keeps of its own between reads, where reads from the disk are counted.
  struct DiskCount {
    long diskReads = 0;        // its reads from the disk so far
    bool fromTheDisk = false;  // its last read went to the disk
  };

  // Reads a directory claimed for reading and hands its listing over; its predicted
  // subdirectories, to queue. `byReader`: on a reader's thread, not the walk's; `count`: the
  // reader's, where reads from the disk are counted.
  std::vector<NodePtr> ReadClaimed(const NodePtr& node, bool byReader, DiskCount* count) {
    using Clock = std::chrono::steady_clock;
    std::unique_ptr<Folder> opened;
    const Clock::time_point start = count != nullptr ? Clock::now() : Clock::time_point();
    // Without room for one more open folder it is not read: it fails, and the walk reads it itself.
    const bool reserved = Reserve();
    const bool read =
        reserved && system_.Read(*node->parentFolder, node->name.View(), node->names, opened);
    if (reserved && (!read || opened == nullptr)) held_->fetch_sub(1);
    // A read quicker than any disk answers came from the cache: the count is asked only of slower
    // ones.
    if (count != nullptr) {
      count->fromTheDisk = false;
      if (Clock::now() - start >= Tuning::kQuickestDiskRead) {
        const long now = system_.DiskReads();
        count->fromTheDisk = now != count->diskReads;
        count->diskReads = now;
      }
    }
    node->parentFolder.reset();
    node->readByReader = byReader;
    std::vector<NodePtr> children;
    if (read) {
      if (opened != nullptr) node->folder = Hold(std::move(opened));
      children = Predict(node, node->names, node->folder, byReader);
      node->children = children;  // the walk's from here on
    }
    node->state.store(read ? kRead : kFailed);
    if (awaited_.load() == node.get()) {
      const std::lock_guard<std::mutex> waking(walkMutex_);
      ready_.notify_one();
    }
    return children;
  }

  // The walk sleeps till the read of `node` ends; its state then.
  int SleepTillRead(Node<System>& node) {
    std::unique_lock<std::mutex> lock(walkMutex_);
    awaited_.store(&node);
    int state;
    while ((state = node.state.load()) == kReading) ready_.wait(lock);
    awaited_.store(nullptr);
    return state;
  }

  const System& system_;
  const long window_;   // listings read and not yet taken, with those being read
  const bool spin_;     // processors enough that a thread may wait awake
  const long maxHeld_;  // open folders held at most, before a worker opens one more
  const std::shared_ptr<std::atomic<long>> ahead_ = std::make_shared<std::atomic<long>>(0);
  // Open folders held now, counted by their deleters.
  const std::shared_ptr<std::atomic<long>> held_ = std::make_shared<std::atomic<long>>(0);

 private:
  std::mutex walkMutex_;
  std::condition_variable ready_;  // a read that the walk waits for ended
  std::atomic<Node<System>*> awaited_{nullptr};
};

}  // namespace sw::readahead
