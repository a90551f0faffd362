#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/common/readahead/Handover.h"
#include "platform/common/readahead/Node.h"
#include "platform/common/readahead/Tuning.h"

namespace sw::readahead {

// The readers: worker threads that take the directories to read from one queue, nearest to the
// walk first, under one lock. Only some are engaged while the reads come from the cache.
template <class System>
class Readers : protected Handover<System> {
  using Base = Handover<System>;

 protected:
  using typename Base::NodePtr;

  Readers(const System& system, unsigned threads)
      : Base(system, threads),
        cpuBound_(std::clamp(system.Processors(), 2u, std::max(threads, 2u)) - 1),
        countsDiskReads_(system.CountsDiskReads()),
        active_(countsDiskReads_ ? cpuBound_ : threads),
        park_(std::make_unique<std::condition_variable[]>(threads)) {
    workers_.reserve(threads);
    for (size_t i = 0; i < threads; ++i) workers_.emplace_back([this, i] { Work(i); });
  }

  ~Readers() { Stop(); }

  // Ends the workers, and lets go of what the queue held.
  void Stop() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    work_.notify_all();
    for (size_t i = 0; i < workers_.size(); ++i) park_[i].notify_one();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
    pending_.clear();
  }

  // Queues the predicted subdirectories of `parent` for the readers.
  void QueueForReaders(const NodePtr& parent, std::vector<NodePtr> children) {
    std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
    Lock(lock);
    Queue(parent, std::move(children));
  }

  // The walk begins anew: nothing queued is read any more.
  void ClearQueue() {
    std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
    Lock(lock);
    pending_.clear();
  }

  // The walk took a listing from the window: readers that wait for room are woken once a good
  // part of it is free, not for every listing taken, since each wake-up is a switch of threads,
  // dearer than a read from the cache.
  void Passed() {
    if (this->ahead_->fetch_sub(1) - 1 > this->window_ / 2 || !roomWanted_.load()) return;
    std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
    Lock(lock);
    roomWanted_.store(false);
    work_.notify_all();
  }

  // Hands a batch of directories that the walk let go to the readers to free; false, the batch
  // untouched, when enough wait already.
  bool FreeLater(std::vector<NodePtr>& batch) {
    std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
    Lock(lock);
    if (toFree_.size() >= Tuning::kBatchesToFree) return false;
    toFree_.push_back(std::move(batch));
    batch = {};
    return true;
  }

 private:
  // Takes the lock, trying a while before sleeping on it: it is held for microseconds, and a
  // wake-up from another processor costs more.
  void Lock(std::unique_lock<std::mutex>& lock) const {
    for (int i = 0; this->spin_ && i < Tuning::kLockTries; ++i) {
      if (lock.try_lock()) return;
      Tuning::Pause();
    }
    lock.lock();
  }

  // Queues `children` for the readers (the lock held), waking as many idle ones as there is work
  // for: waking the others costs them a turn at the lock for nothing.
  void Queue(const NodePtr& parent, std::vector<NodePtr> children) {
    const size_t count = children.size();
    pending_.push_back(Run{parent, std::move(children)});
    std::push_heap(pending_.begin(), pending_.end(), Later());
    if (count >= idle_) {
      if (idle_ > 0) work_.notify_all();
    } else {
      for (size_t i = 0; i < count; ++i) work_.notify_one();
    }
  }

  // The predicted subdirectories of one directory that no reader took yet, from `next` on: the
  // readers' queue holds one run a directory, not one entry each, so that it stays as short as
  // the walk's path is deep and a directory's many subdirectories cost one place in it.
  struct Run {
    NodePtr parent;
    std::vector<NodePtr> children;
    size_t next = 0;
    const Key& key() const { return children[next]->key; }  // of the next, the run's place
  };
  struct Later {
    bool operator()(const Run& a, const Run& b) const { return b.key() < a.key(); }
  };

  // The first run of the queue, out of it, or back in its place once its next one moved on (the
  // lock held).
  void PopRun() {
    std::pop_heap(pending_.begin(), pending_.end(), Later());
    pending_.pop_back();
  }
  void MovedOn() {
    std::pop_heap(pending_.begin(), pending_.end(), Later());
    std::push_heap(pending_.begin(), pending_.end(), Later());
  }

  // The next directory for reader `index`, claimed; null when the readers stop. The lock held.
  // Only the first `active_` readers read, always the same ones: a reader that sleeps while
  // another takes its turn wakes with its caches cold.
  NodePtr Claim(std::unique_lock<std::mutex>& lock, size_t index) {
    for (;;) {
      if (stop_) return nullptr;
      if (index >= active_) {
        park_[index].wait(lock);
        continue;
      }
      if (pending_.empty()) {
        ++idle_;
        work_.wait(lock);
        --idle_;
        continue;
      }
      Run& run = pending_.front();
      const size_t from = run.next;
      // The walk read these, or passed them: what they held goes at once.
      while (run.next < run.children.size() && run.children[run.next]->state.load() != kPending) {
        run.children[run.next++].reset();
      }
      if (run.next == run.children.size() || LeftBehind(*run.parent)) {
        PopRun();
        continue;
      }
      if (run.next != from) {
        MovedOn();
        continue;
      }
      if (this->Full()) {
        roomWanted_.store(true);
        // The walk may have made room before it saw the wish.
        if (this->Full()) {
          ++idle_;
          work_.wait(lock);
          --idle_;
        }
        continue;
      }
      NodePtr node = std::move(run.children[run.next++]);
      if (run.next == run.children.size()) {
        PopRun();
      } else {
        MovedOn();
      }
      if (node->dropped.load() || !this->Claimed(*node)) continue;
      return node;
    }
  }

  // A reader's read ended; whether it read from the disk. Each such read engages one reader more,
  // as the disk answers many reads at once far faster than one at a time: on a cold disk all are
  // engaged within as many reads. A run of reads from the cache lets one go again, down to one a
  // processor besides the walk's: more would only take turns on the processors, and each turn
  // costs more than a read from the cache. The lock held.
  void Ended(bool fromTheDisk) {
    if (!countsDiskReads_) return;
    if (fromTheDisk) {
      cachedReads_ = 0;
      if (active_ < workers_.size()) park_[active_++].notify_one();
    } else if (++cachedReads_ >= Tuning::kCachedReadsToLetOneGo && active_ > cpuBound_) {
      cachedReads_ = 0;
      --active_;
    }
  }

  void Work(size_t index) {
    this->system_.WorkerStarts();
    typename Base::DiskCount count;
    if (countsDiskReads_) count.diskReads = this->system_.DiskReads();
    std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
    Lock(lock);
    for (;;) {
      NodePtr node = Claim(lock, index);
      if (node == nullptr) return;
      lock.unlock();
      std::vector<NodePtr> children =
          this->ReadClaimed(node, true, countsDiskReads_ ? &count : nullptr);
      Lock(lock);
      Ended(count.fromTheDisk);
      if (!children.empty()) Queue(node, std::move(children));
      node.reset();
      if (!toFree_.empty()) {
        std::vector<NodePtr> released = std::move(toFree_.back());
        toFree_.pop_back();
        lock.unlock();
        released.clear();
        Lock(lock);
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable work_;  // a directory to read, or room for one
  bool stop_ = false;
  size_t idle_ = 0;             // workers waiting for work_
  const size_t cpuBound_;       // readers engaged while reads come from the cache
  const bool countsDiskReads_;  // else every reader stays engaged
  size_t active_;               // readers engaged
  // Each reader's own, for it alone to wake when it is engaged: waking all to engage one would
  // have each take the lock for nothing.
  const std::unique_ptr<std::condition_variable[]> park_;
  size_t cachedReads_ = 0;                    // reads from the cache since the last from the disk
  std::vector<Run> pending_;                  // a heap, the nearest to the walk first
  std::atomic<bool> roomWanted_{false};       // a reader waits for the window to empty
  std::vector<std::vector<NodePtr>> toFree_;  // released by the walk
  std::vector<std::thread> workers_;
};

}  // namespace sw::readahead
