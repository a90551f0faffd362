#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Path.h"

namespace sw {

using ReadAheadFault = std::function<bool(const std::string& name)>;
inline ReadAheadFault& ReadAheadFaultForTests() {
  static ReadAheadFault fault;
  return fault;
}

// Tests only: while set (before a walk's listing scope begins, until it ends), a read ahead of a
// directory whose name `fault` accepts fails, as a read that the system refused. `fault` is called
// as part of each read ahead, on the thread that makes it (a worker's or the walk's own).
inline void FailReadsAheadForTests(ReadAheadFault fault) {
  ReadAheadFaultForTests() = std::move(fault);
}

inline bool& ReadsAheadFromTheDiskFlag() {
  static bool fromTheDisk = false;
  return fromTheDisk;
}

// Tests only: while true (from before a walk's listing scope begins), every read ahead counts as
// one that waited for the disk, as on a cold disk.
inline void ReadAheadFromTheDiskForTests(bool fromTheDisk) {
  ReadsAheadFromTheDiskFlag() = fromTheDisk;
}

// Reads the listings of the directories that a depth-first walk will list next, on worker
// threads, while the walk works on the ones before: a cold disk answers many outstanding reads
// far faster than one at a time. Each directory is opened from its parent's open folder without
// following a link, as the walk itself would. The walk still takes the listings one by one in its
// own order, so what it sees is what a reading of its own would have seen, earlier.
//
// The walk is predicted to enter every subdirectory of a listing, in listing order, except those
// whose name starts with a full stop. A wrong guess costs a read, never a result: a directory not
// read ahead (or whose read failed) is read by the walk itself, which meets the failure then. At
// most a window of listings is held unread by the walk, so memory and open folders stay bounded
// whatever the tree.
//
// The predicted directories form a tree that the walk follows on its own, with no lock: a reader
// hands a listing over through the directory's state alone. Only the readers share a lock, for
// the queue of directories still to read, nearest to the walk first.
//
// `System` is what a platform gives it:
//   Folder, Names                    an open directory; a whole listing
//   kSeparator                       what ends a directory's path
//   Count(names), Name(names, i)     the entries of a listing
//   Entered(names, i)                the walk enters that entry (a directory, not a link)
//   Read(parent, name, out, opened)  opens `name` below the open `parent` and lists it whole into
//                                    `out`; `opened` the open folder when the walk may need it
//                                    (it has subdirectories). False when it cannot be read.
//   MaxHeld()                        open folders held at most
//   Processors()                     the processors the process may run on
//   WorkerStarts()                   what each worker thread does first
//   CountsDiskReads(), DiskReads()   whether it counts them, and the reads from the disk that the
//                                    calling thread has made so far
//   kAllocatesPerThread              the allocator keeps each thread's memory apart, so that
//                                    memory is best freed on the thread that allocated it
template <class System>
class ReadAhead {
 public:
  using Folder = typename System::Folder;
  using Names = typename System::Names;

  explicit ReadAhead(unsigned threads)
      : window_(static_cast<long>(kWindowPerWorker * std::max(threads, 1u))),
        spin_(System::Processors() >= kSpinningProcessors),
        maxHeld_(System::MaxHeld()),
        fault_(ReadAheadFaultForTests()),
        held_(std::make_shared<std::atomic<long>>(0)),
        cpuBound_(std::clamp(System::Processors(), 2u, std::max(threads, 2u)) - 1),
        countsDiskReads_(System::CountsDiskReads() || ReadsAheadFromTheDiskFlag()),
        allFromTheDisk_(ReadsAheadFromTheDiskFlag()),
        active_(countsDiskReads_ ? cpuBound_ : threads),
        park_(std::make_unique<std::condition_variable[]>(threads)) {
    workers_.reserve(threads);
    for (size_t i = 0; i < threads; ++i) workers_.emplace_back([this, i] { Work(i); });
  }

  // Ends the workers.
  ~ReadAhead() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    work_.notify_all();
    for (size_t i = 0; i < workers_.size(); ++i) park_[i].notify_one();
    for (std::thread& worker : workers_) worker.join();
    pending_.clear();
    LeaveAll();
    released_.clear();
    toFree_.clear();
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
    const std::shared_ptr<Node> node = std::move(unread_);
    if (!Reserve()) return;
    std::unique_ptr<Folder> own = open();
    if (own == nullptr) {
      held_->fetch_sub(1);
      return;
    }
    std::vector<std::shared_ptr<Node>> children = Predict(node, names, Hold(std::move(own)), false);
    if (children.empty()) return;
    node->children = children;
    // A lone subdirectory is the walk's very next listing: the walk reads it sooner than a reader
    // woken for it would (down a chain, every level would cost two wake-ups).
    if (children.size() == 1) return;
    std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
    Lock(lock);
    Queue(node, std::move(children));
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
      DropQueue();
      unread_ = std::make_shared<Node>(std::string_view(), Key{}, nullptr, ahead_);
      unread_->state.store(kTaken);
      Enter(unread_);
      return false;
    }
    Frame& top = stack_.back();
    std::vector<std::shared_ptr<Node>>& children = top.node->children;
    const size_t at = Place(top, dir);
    if (at == children.size()) {
      // Not predicted: the walk reads it, and what is below it is read ahead from its listing.
      unread_ = std::make_shared<Node>(std::string_view(), Key(top.node->key, UINT32_MAX), top.node,
                                       ahead_);
      unread_->state.store(kTaken);
      Enter(unread_);
      return false;
    }
    for (size_t skipped = top.next; skipped < at; ++skipped) Drop(children[skipped]);
    top.next = at + 1;
    std::shared_ptr<Node> node = std::move(children[at]);
    int state = node->state.load(std::memory_order_acquire);
    if (state == kPending && node->state.compare_exchange_strong(state, kTaken)) {
      node->parentFolder.reset();  // no reader will open it: the queue may hold it a while yet
      unread_ = node;              // the walk reads it itself
      Enter(std::move(node));
      return false;
    }
    if (state == kReading) state = AwaitRead(*node, children, at + 1);
    node->state.store(kTaken, std::memory_order_relaxed);
    Passed();
    const bool read = state == kRead;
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
  // `head` then `tail`, held within the node up to N of them and on the heap beyond: each one a
  // predicted directory makes is an allocation fewer.
  template <class T, size_t N>
  class InlineArray {
   public:
    InlineArray() = default;
    InlineArray(const T* head, size_t headSize, const T* tail, size_t tailSize)
        : size_(headSize + tailSize) {
      T* to = inline_;
      if (size_ > N) {
        heap_ = std::make_unique<T[]>(size_);
        to = heap_.get();
      }
      std::copy_n(tail, tailSize, std::copy_n(head, headSize, to));
    }
    const T* Data() const { return size_ > N ? heap_.get() : inline_; }
    size_t Size() const { return size_; }

   private:
    size_t size_ = 0;
    T inline_[N] = {};
    std::unique_ptr<T[]> heap_;
  };

  // A directory's name (its path is the walk's, held once), as long as most are within the node.
  class Name {
   public:
    explicit Name(std::string_view text) : text_(text.data(), text.size(), nullptr, 0) {}
    std::string_view View() const { return std::string_view(text_.Data(), text_.Size()); }

   private:
    InlineArray<char, 24> text_;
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
      if (parent.depth_ < kKeyLevels) places_[parent.depth_] = place;
    }
    bool operator<(const Key& other) const {
      const std::uint32_t kept = std::min({depth_, other.depth_, kKeyLevels});
      for (std::uint32_t i = 0; i < kept; ++i) {
        if (places_[i] != other.places_[i]) return places_[i] < other.places_[i];
      }
      // One holds all of its places: it is the other or above it, which comes first.
      if (depth_ <= kKeyLevels || other.depth_ <= kKeyLevels) return depth_ < other.depth_;
      if (depth_ != other.depth_) return depth_ > other.depth_;
      return last_ < other.last_;
    }

   private:
    static constexpr std::uint32_t kKeyLevels = 8;
    std::array<std::uint32_t, kKeyLevels> places_{};
    std::uint32_t depth_ = 0;
    std::uint32_t last_ = 0;
  };
  enum State : int {
    kPending,  // to be read
    kReading,  // a reader reads it
    kRead,     // read, its listing not yet taken
    kFailed,   // its read failed
    kTaken,    // the walk has it (or reads it itself)
  };

  // A directory that the walk is predicted to list.
  struct Node {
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
    bool counted = false;  // a reader took it, so it counts against the window
    // Which thread made it, and which read it: what a thread allocated is best freed there.
    bool madeByReader = false;
    bool readByReader = false;
    const std::shared_ptr<std::atomic<long>> ahead;  // the window's count
  };

  // A directory that the walk has entered, and how far it got through the predicted ones below.
  struct Frame {
    std::shared_ptr<Node> node;
    size_t pathLength = 0;  // its path is the walk's up to here
    size_t next = 0;
    // The predicted ones from `next` on by name, made when the walk first lists one out of order.
    std::unique_ptr<std::unordered_map<std::string, size_t>> places = nullptr;
  };

  // The walk enters `node`, whose path is the walk's. The directory it entered before, when the
  // walk has taken every one predicted below it, goes at once rather than wait for the walk to
  // come back: a deep chain holds a frame or two, not one a level.
  void Enter(std::shared_ptr<Node> node) {
    if (!stack_.empty() && stack_.back().next >= stack_.back().node->children.size()) Leave();
    stack_.push_back(Frame{std::move(node), walkPath_.size()});
  }

  // Where `dir`, which lies below `frame`, is among the predicted directories below it from its
  // next on; their count when it is not one of them. A walk that lists many directories not
  // predicted (folders that are links, on Windows) looks each up at once, not through all those
  // after.
  static size_t Place(Frame& frame, std::string_view dir) {
    const std::vector<std::shared_ptr<Node>>& children = frame.node->children;
    if (dir.back() != System::kSeparator) return children.size();
    const std::string_view name = dir.substr(frame.pathLength, dir.size() - frame.pathLength - 1);
    if (frame.next < children.size() && children[frame.next]->name.View() == name) {
      return frame.next;
    }
    if (frame.places == nullptr) {
      frame.places = std::make_unique<std::unordered_map<std::string, size_t>>();
      for (size_t i = frame.next; i < children.size(); ++i) {
        frame.places->emplace(children[i]->name.View(), i);
      }
    }
    const auto place = frame.places->find(std::string(name));
    if (place == frame.places->end() || place->second < frame.next) return children.size();
    return place->second;
  }

  // The predicted subdirectories of one directory that no reader took yet, from `next` on: the
  // readers' queue holds one run a directory, not one entry each, so that it stays as short as
  // the walk's path is deep and a directory's many subdirectories cost one place in it.
  struct Run {
    std::shared_ptr<Node> parent;
    std::vector<std::shared_ptr<Node>> children;
    size_t next = 0;
    const Key& key() const { return children[next]->key; }  // of the next, the run's place
  };
  struct Later {
    bool operator()(const Run& a, const Run& b) const { return b.key() < a.key(); }
  };

  // Enough listings to keep every worker busy a good way ahead of the walk: with fewer a worker,
  // a window filled by a slow read parks the others.
  static constexpr size_t kWindowPerWorker = 16;

  // Directories let go by the walk that it hands to the readers to free at once, and how many
  // such batches wait at most.
  static constexpr size_t kReleasedBatch = 256;
  static constexpr size_t kBatchesToFree = 4;

  // A read from the cache takes a few microseconds, one from the quickest disks some tens.
  static constexpr std::chrono::microseconds kQuickestDiskRead{30};

  // Reads from the cache in a row after which one reader fewer is engaged.
  static constexpr size_t kCachedReadsToLetOneGo = 32;

  // Turns of a wait awake: about a read from the cache.
  static constexpr int kSpins = 2000;
  // Below this, a thread that waits awake takes the processor from the one it waits for.
  static constexpr unsigned kSpinningProcessors = 4;

  // One turn of a wait awake, easy on the processor's other thread.
  static void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }

  // Takes the lock, trying a while before sleeping on it: it is held for microseconds, and a
  // wake-up from another processor costs more.
  void Lock(std::unique_lock<std::mutex>& lock) const {
    for (int i = 0; spin_ && i < 100; ++i) {
      if (lock.try_lock()) return;
      Pause();
    }
    lock.lock();
  }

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

  // The subdirectories of `node` that the walk will enter, listed in `names` from `folder`.
  std::vector<std::shared_ptr<Node>> Predict(const std::shared_ptr<Node>& node, const Names& names,
                                             const std::shared_ptr<Folder>& folder,
                                             bool byReader) const {
    std::vector<std::shared_ptr<Node>> children;
    if (folder == nullptr) return children;
    const size_t count = System::Count(names);
    for (size_t i = 0; i < count; ++i) {
      const std::string_view name = System::Name(names, i);
      if (!System::Entered(names, i) || name.empty() || name.front() == '.') continue;
      children.push_back(std::make_shared<Node>(name, Key(node->key, static_cast<std::uint32_t>(i)),
                                                node, ahead_));
      children.back()->parentFolder = folder;
      children.back()->madeByReader = byReader;
    }
    return children;
  }

  // Queues `children` for the readers (the lock held), waking as many idle ones as there is work
  // for: waking the others costs them a turn at the lock for nothing.
  void Queue(const std::shared_ptr<Node>& parent, std::vector<std::shared_ptr<Node>> children) {
    const size_t count = children.size();
    pending_.push_back(Run{parent, std::move(children)});
    std::push_heap(pending_.begin(), pending_.end(), Later());
    if (count >= idle_) {
      if (idle_ > 0) work_.notify_all();
    } else {
      for (size_t i = 0; i < count; ++i) work_.notify_one();
    }
  }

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

  // Whether the walk has passed `dir`, or what it was predicted below: then it will enter none of
  // the directories predicted below `dir`.
  static bool LeftBehind(const Node& dir) {
    if (dir.dropped.load()) return true;
    if (dir.state.load() == kTaken) return false;
    for (std::shared_ptr<Node> up = dir.parent.lock(); up != nullptr; up = up->parent.lock()) {
      if (up->dropped.load()) return true;
      if (up->state.load() == kTaken) return false;
    }
    return true;  // the walk left it, and let it go
  }

  // The walk passes `node` without entering it.
  void Drop(std::shared_ptr<Node>& node) {
    node->dropped.store(true);
    int state = kPending;
    if (node->state.compare_exchange_strong(state, kTaken)) {
      node->parentFolder.reset();
    } else if (state == kRead || state == kFailed) {
      // Its read counted against the window: the room is the readers' now, not once it is freed.
      node->state.store(kTaken, std::memory_order_relaxed);
      Passed();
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

  // Lets go of a directory that the walk is done with. Where the allocator keeps each thread's
  // memory apart, what a reader allocated for it goes back to the readers to free: freed on
  // another thread than the one that took it, memory makes both threads share the allocator's lock
  // and its lines, which costs the walk more than the frees. Where one heap serves every thread,
  // that would only move the frees onto the readers (slower, under Wine).
  void Release(std::shared_ptr<Node>&& node) {
    const int state = node->state.load(std::memory_order_acquire);
    if (state == kReading) {  // the reader that reads it lets it go last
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
    if (released_.size() < kReleasedBatch) return;
    std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
    Lock(lock);
    if (toFree_.size() < kBatchesToFree) {
      toFree_.push_back(std::move(released_));
      released_ = {};
      return;
    }
    lock.unlock();
    released_.clear();  // the readers are not reading: freed here, so that memory stays bounded
  }

  void LeaveAll() {
    while (!stack_.empty()) Leave();
    unread_.reset();
  }

  void DropQueue() {
    LeaveAll();
    std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
    Lock(lock);
    pending_.clear();
  }

  // The walk took a listing from the window: readers that wait for room are woken once a good
  // part of it is free, not for every listing taken, since each wake-up is a switch of threads,
  // dearer than a read from the cache.
  void Passed() {
    if (ahead_->fetch_sub(1) - 1 > window_ / 2 || !roomWanted_.load()) return;
    std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
    Lock(lock);
    roomWanted_.store(false);
    work_.notify_all();
  }

  // Waits for the read of `node` to end; its state then. Meanwhile the walk reads those of
  // `later` from `from` on that no reader took yet, as a reader would: it would otherwise wait
  // for a read that ends when it could have made another.
  int AwaitRead(Node& node, std::vector<std::shared_ptr<Node>>& later, size_t from) {
    for (;;) {
      const int state = node.state.load(std::memory_order_acquire);
      if (state != kReading) return state;
      while (from < later.size() && !ReadFor(later[from])) ++from;
      if (from == later.size()) break;
    }
    // A read from the cache ends in microseconds: watched for a while before sleeping, it costs
    // no wake-up from another processor.
    for (int i = 0; spin_ && i < kSpins; ++i) {
      const int state = node.state.load(std::memory_order_acquire);
      if (state != kReading) return state;
      Pause();
    }
    std::unique_lock<std::mutex> lock(walkMutex_);
    awaited_.store(&node);
    int state;
    while ((state = node.state.load()) == kReading) ready_.wait(lock);
    awaited_.store(nullptr);
    return state;
  }

  // The next directory for reader `index`, claimed; null when the readers stop. The lock held.
  // Only the first `active_` readers read, always the same ones: a reader that sleeps while
  // another takes its turn wakes with its caches cold.
  std::shared_ptr<Node> Claim(std::unique_lock<std::mutex>& lock, size_t index) {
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
      if (ahead_->load() >= window_ || held_->load() >= maxHeld_) {
        roomWanted_.store(true);
        // The walk may have made room before it saw the wish.
        if (ahead_->load() >= window_ || held_->load() >= maxHeld_) {
          ++idle_;
          work_.wait(lock);
          --idle_;
        }
        continue;
      }
      std::shared_ptr<Node> node = std::move(run.children[run.next++]);
      if (run.next == run.children.size()) {
        PopRun();
      } else {
        MovedOn();
      }
      if (node->dropped.load() || !Claimed(*node)) continue;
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
      if (active_ < workers_.size()) {
        park_[active_++].notify_one();
      }
    } else if (++cachedReads_ >= kCachedReadsToLetOneGo && active_ > cpuBound_) {
      cachedReads_ = 0;
      --active_;
    }
  }

  // Claims `node`, still to be read, for reading: whether no one else took it first. From then
  // on it counts against the window.
  bool Claimed(Node& node) {
    int state = kPending;
    if (!node.state.compare_exchange_strong(state, kReading)) return false;
    node.counted = true;
    ahead_->fetch_add(1);
    return true;
  }

  // Reads `node`, unless a reader or the walk took it or the window is full; whether it did.
  bool ReadFor(const std::shared_ptr<Node>& node) {
    if (node->state.load() != kPending || ahead_->load() >= window_ || held_->load() >= maxHeld_) {
      return false;
    }
    if (!Claimed(*node)) return false;
    std::vector<std::shared_ptr<Node>> children = ReadClaimed(node, nullptr);
    if (!children.empty()) {
      std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
      Lock(lock);
      Queue(node, std::move(children));
    }
    return true;
  }

  // What a reader's thread keeps of its own between reads.
  struct Reader {
    long diskReads = 0;        // its reads from the disk so far, where they are counted
    bool fromTheDisk = false;  // its last read went to the disk
  };

  // Reads a directory claimed for reading and hands its listing over; its predicted
  // subdirectories, to queue. `reader`: the reader's own, null on the walk's thread.
  std::vector<std::shared_ptr<Node>> ReadClaimed(const std::shared_ptr<Node>& node,
                                                 Reader* reader) {
    std::unique_ptr<Folder> opened;
    const bool timed = reader != nullptr && countsDiskReads_;
    const auto start =
        timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point();
    const std::string_view name = node->name.View();
    // Without room for one more open folder it is not read: it fails, and the walk reads it itself.
    const bool reserved = Reserve();
    const bool read = reserved && !(fault_ && fault_(std::string(name))) &&
                      System::Read(*node->parentFolder, name, node->names, opened);
    if (reserved && (!read || opened == nullptr)) held_->fetch_sub(1);
    // A read quicker than any disk answers came from the cache: the count is asked (a system call
    // dearer than the clock) only of slower ones, which a wait for the processor also makes.
    if (timed) {
      reader->fromTheDisk = allFromTheDisk_;
      if (!allFromTheDisk_ && std::chrono::steady_clock::now() - start >= kQuickestDiskRead) {
        const long now = System::DiskReads();
        reader->fromTheDisk = now != reader->diskReads;
        reader->diskReads = now;
      }
    }
    node->parentFolder.reset();
    node->readByReader = reader != nullptr;
    std::vector<std::shared_ptr<Node>> children;
    if (read) {
      if (opened != nullptr) node->folder = Hold(std::move(opened));
      children = Predict(node, node->names, node->folder, reader != nullptr);
      node->children = children;  // the walk's from here on
    }
    node->state.store(read ? kRead : kFailed);
    if (awaited_.load() == node.get()) {
      const std::lock_guard<std::mutex> waking(walkMutex_);
      ready_.notify_one();
    }
    return children;
  }

  void Work(size_t index) {
    System::WorkerStarts();
    Reader reader;
    if (countsDiskReads_) reader.diskReads = System::DiskReads();
    std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
    Lock(lock);
    for (;;) {
      std::shared_ptr<Node> node = Claim(lock, index);
      if (node == nullptr) return;
      lock.unlock();
      std::vector<std::shared_ptr<Node>> children = ReadClaimed(node, &reader);
      Lock(lock);
      Ended(reader.fromTheDisk);
      if (!children.empty()) Queue(node, std::move(children));
      node.reset();
      if (!toFree_.empty()) {
        std::vector<std::shared_ptr<Node>> released = std::move(toFree_.back());
        toFree_.pop_back();
        lock.unlock();
        released.clear();
        Lock(lock);
      }
    }
  }

  const long window_;   // listings read and not yet taken, with those being read
  const bool spin_;     // processors enough that a thread may wait awake
  const long maxHeld_;  // open folders held at most, before a worker opens one more
  const ReadAheadFault fault_;
  const std::shared_ptr<std::atomic<long>> ahead_ = std::make_shared<std::atomic<long>>(0);
  std::shared_ptr<std::atomic<long>> held_;  // open folders held now, counted by their deleters

  // The readers' side, under mutex_.
  std::mutex mutex_;
  std::condition_variable work_;  // a directory to read, or room for one
  bool stop_ = false;
  size_t idle_ = 0;             // workers waiting for work_
  const size_t cpuBound_;       // readers engaged while reads come from the cache
  const bool countsDiskReads_;  // else every reader stays engaged
  const bool allFromTheDisk_;   // tests: every read counts as one from the disk
  size_t active_;               // readers engaged
  // Each reader's own, for it alone to wake when it is engaged: waking all to engage one would
  // have each take the lock for nothing.
  const std::unique_ptr<std::condition_variable[]> park_;
  size_t cachedReads_ = 0;               // reads from the cache since the last from the disk
  std::vector<Run> pending_;             // a heap, the nearest to the walk first
  std::atomic<bool> roomWanted_{false};  // a reader waits for the window to empty
  std::vector<std::vector<std::shared_ptr<Node>>> toFree_;  // released by the walk

  // The walk's side, its own.
  std::vector<Frame> stack_;      // from the walk's root to the directory it took last, in part
  std::string walkPath_;          // of the directory it took last
  std::shared_ptr<Node> unread_;  // the directory that Take left to the walk, till it is offered
  std::vector<std::shared_ptr<Node>> released_;  // let go, to hand to the readers
  std::mutex walkMutex_;
  std::condition_variable ready_;  // a read that the walk waits for ended
  std::atomic<Node*> awaited_{nullptr};

  std::vector<std::thread> workers_;
};

}  // namespace sw
