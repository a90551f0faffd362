#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace sw {

using ReadAheadFault = std::function<bool(const std::string& path)>;
inline ReadAheadFault& ReadAheadFaultForTests() {
  static ReadAheadFault fault;
  return fault;
}

// Tests only: while set (before a walk's listing scope begins, until it ends), a read ahead of a
// directory whose path `fault` accepts fails, as a read that the system refused. `fault` is called
// on the workers.
inline void FailReadsAheadForTests(ReadAheadFault fault) {
  ReadAheadFaultForTests() = std::move(fault);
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
// `System` is what a platform gives it:
//   Folder, Names                    an open directory; a whole listing
//   kSeparator                       what ends a directory's path
//   Count(names), Name(names, i)     the entries of a listing
//   Entered(names, i)                the walk enters that entry (a directory, not a link)
//   Read(parent, path, name, out, opened)
//                                    opens `name` below the open `parent` (`path` the walk's own
//                                    for it, ending with the separator) and lists it whole into
//                                    `out`; `opened` the open folder when the walk may need it
//                                    (it has subdirectories). False when it cannot be read.
//   MaxHeld()                        open folders held at most
//   Processors()                     the processors the process may run on
//   WorkerStarts()                   what each worker thread does first
template <class System>
class ReadAhead {
 public:
  using Folder = typename System::Folder;
  using Names = typename System::Names;

  explicit ReadAhead(unsigned threads)
      : window_(kWindowPerWorker * std::max(threads, 1u)),
        spin_(System::Processors() >= kSpinningProcessors),
        maxHeld_(System::MaxHeld()),
        fault_(ReadAheadFaultForTests()),
        held_(std::make_shared<std::atomic<long>>(0)) {
    workers_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
  }

  // Ends the workers.
  ~ReadAhead() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
      DropAll();
    }
    work_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The walk listed `dir` (an absolute path ending with the separator) whole: its subdirectories
  // are read next, from the folder that `open()` gives (a std::unique_ptr<Folder> of the walk's
  // own, or null), asked only when it is needed. A directory the prediction did not expect starts
  // a new walk, and everything read for the old one is dropped.
  template <class OpenFolder>
  void Offer(std::string_view dir, const Names& names, OpenFolder&& open) {
    std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
    Lock(lock);
    if (walking_ && (dir != current_ || currentKey_.empty() || currentScheduled_)) return;
    if (!walking_) {
      // The first listing of a walk: its root.
      DropAll();
      walking_ = true;
      current_.assign(dir);
      currentKey_.assign(1, 0);
    }
    currentScheduled_ = true;
    std::unique_ptr<Folder> own = open();
    if (own == nullptr) return;
    WakeWorkers(Schedule(currentKey_, dir, Hold(std::move(own)), names));
  }

  // The walk is about to list `dir` whole. When it was read ahead, its listing goes to `out`, its
  // open folder to `folder` (when it has subdirectories), and true; false when the walk must read
  // it itself. Waits for a read under way. What was read ahead of an earlier place of the walk is
  // dropped: the walk has passed it.
  bool Take(std::string_view dir, Names& out, std::shared_ptr<Folder>& folder) {
    std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
    Lock(lock);
    current_.assign(dir);
    currentKey_.clear();
    currentScheduled_ = false;
    for (;;) {
      const auto place = places_.find(current_);
      if (place == places_.end()) return false;
      currentKey_ = place->second;
      const auto done = done_.find(currentKey_);
      if (done != done_.end()) {
        std::swap(out, done->second.names);
        folder = std::move(done->second.folder);
        done_.erase(done);
        places_.erase(place);
        currentScheduled_ = true;  // the worker that read it scheduled its subdirectories
        DropBefore(currentKey_);
        WakeForRoom();
        return true;
      }
      if (reading_.count(currentKey_) != 0) {
        // A read from the cache ends in microseconds: watched for a while before sleeping, it
        // costs no wake-up from another processor.
        const std::uint64_t ended = readsEnded_.load();
        lock.unlock();
        for (int i = 0; spin_ && i < kSpins && readsEnded_.load() == ended; ++i) Pause();
        Lock(lock);
        if (readsEnded_.load() == ended && reading_.count(currentKey_) != 0) {
          waiting_ = true;
          ready_.wait(lock);
          waiting_ = false;
        }
        continue;
      }
      // Not read yet: the walk reads it now, and its subdirectories are scheduled when it offers
      // the listing.
      pending_.erase(currentKey_);
      places_.erase(place);
      DropBefore(currentKey_);
      WakeForRoom();
      return false;
    }
  }

 private:
  using Key = std::vector<std::uint32_t>;  // the place in the walk's order
  struct Task {
    std::string path;
    std::shared_ptr<Folder> parent;
  };
  struct Result {
    std::string path;
    Names names;
    std::shared_ptr<Folder> folder;
  };

  // Enough listings to keep every worker busy a good way ahead of the walk: with fewer a worker,
  // a window filled by a slow read parks the others.
  static constexpr size_t kWindowPerWorker = 16;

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

  // A shared folder that counts itself in held_.
  std::shared_ptr<Folder> Hold(std::unique_ptr<Folder> folder) {
    held_->fetch_add(1);
    return std::shared_ptr<Folder>(folder.release(), [held = held_](Folder* owned) {
      delete owned;
      held->fetch_sub(1);
    });
  }

  // Schedules the subdirectories of `names`, listed from `folder`, below `dir` at `key`; how many.
  size_t Schedule(const Key& key, std::string_view dir, const std::shared_ptr<Folder>& folder,
                  const Names& names) {
    size_t scheduled = 0;
    Key child = key;
    child.push_back(0);
    const size_t count = System::Count(names);
    for (size_t i = 0; i < count; ++i) {
      const std::string_view name = System::Name(names, i);
      if (!System::Entered(names, i) || name.empty() || name.front() == '.') continue;
      child.back() = static_cast<std::uint32_t>(i);
      std::string path;
      path.reserve(dir.size() + name.size() + 1);
      path.append(dir).append(name).push_back(System::kSeparator);
      if (!places_.emplace(path, child).second) continue;
      pending_.emplace(child, Task{std::move(path), folder});
      ++scheduled;
    }
    return scheduled;
  }

  // Drops what lies before `key` in the walk's order.
  void DropBefore(const Key& key) {
    auto drop = [&](auto& tasks, auto pathOf) {
      const auto end = tasks.lower_bound(key);
      for (auto it = tasks.begin(); it != end; ++it) places_.erase(pathOf(it->second));
      tasks.erase(tasks.begin(), end);
    };
    drop(pending_, [](const Task& task) -> const std::string& { return task.path; });
    drop(done_, [](const Result& result) -> const std::string& { return result.path; });
    drop(reading_, [](const std::string& path) -> const std::string& { return path; });
  }

  // Wakes idle workers for `tasks` new tasks: only as many as there is work for, since waking the
  // others costs them a turn at the lock for nothing.
  void WakeWorkers(size_t tasks) {
    if (tasks >= idle_) {
      if (idle_ > 0) work_.notify_all();
      return;
    }
    for (size_t i = 0; i < tasks; ++i) work_.notify_one();
  }

  // Workers that wait for room in the window are woken once a good part of it is free, not for
  // every listing taken: each wake-up is a switch of threads, dearer than a read from the cache.
  void WakeForRoom() {
    if (idle_ == 0 || pending_.empty()) return;
    if (done_.size() + reading_.size() + window_ / 2 > window_) return;
    WakeWorkers(pending_.size());
  }

  void DropAll() {
    pending_.clear();
    done_.clear();
    reading_.clear();
    places_.clear();
    ++generation_;
  }

  // The last component of `path`, which ends with the separator.
  static std::string_view LastComponent(const std::string& path) {
    const size_t end = path.size() - 1;
    const size_t start = path.rfind(System::kSeparator, end - 1) + 1;
    return std::string_view(path).substr(start, end - start);
  }

  void Work() {
    System::WorkerStarts();
    std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
    Lock(lock);
    for (;;) {
      while (!stop_ && !(!pending_.empty() && done_.size() + reading_.size() < window_ &&
                         held_->load() < maxHeld_)) {
        ++idle_;
        work_.wait(lock);
        --idle_;
      }
      if (stop_) return;
      const auto next = pending_.begin();
      const Key key = next->first;
      Task task = std::move(next->second);
      pending_.erase(next);
      reading_.emplace(key, task.path);
      const std::uint64_t generation = generation_;
      lock.unlock();

      Result result{std::move(task.path), {}, nullptr};
      std::unique_ptr<Folder> opened;
      const bool read =
          !(fault_ && fault_(result.path)) &&
          System::Read(*task.parent, result.path, LastComponent(result.path), result.names, opened);
      if (opened != nullptr) result.folder = Hold(std::move(opened));
      task.parent.reset();

      Lock(lock);
      // Still wanted unless the walk passed it or a new walk began meanwhile.
      size_t scheduled = 0;
      if (generation == generation_ && reading_.erase(key) != 0) {
        if (read) {
          scheduled = Schedule(key, result.path, result.folder, result.names);
          done_.emplace(key, std::move(result));
        } else {
          places_.erase(result.path);  // the walk reads it itself, and meets the failure then
        }
      }
      readsEnded_.fetch_add(1);
      if (waiting_ && key == currentKey_) ready_.notify_one();
      // This worker goes on with one of them itself.
      if (scheduled > 1) WakeWorkers(scheduled - 1);
    }
  }

  const size_t window_;  // listings read and not yet taken, with those being read
  const bool spin_;      // processors enough that a thread may wait awake
  const long maxHeld_;   // open folders held at most, before a worker opens one more
  const ReadAheadFault fault_;
  std::mutex mutex_;
  std::condition_variable work_;   // a task or room for one
  std::condition_variable ready_;  // a read ended
  bool stop_ = false;
  size_t idle_ = 0;       // workers waiting for work_
  bool waiting_ = false;  // the walk waits for the read of currentKey_
  std::atomic<std::uint64_t> readsEnded_{0};
  std::uint64_t generation_ = 0;  // counts new walks: a read from before is dropped
  std::map<Key, Task> pending_;
  std::map<Key, Result> done_;
  std::map<Key, std::string> reading_;
  std::unordered_map<std::string, Key> places_;  // pending, being read, or done
  std::shared_ptr<std::atomic<long>> held_;      // open folders held now, counted by their deleters
  bool walking_ = false;                         // a walk has begun
  // The directory that Take handed to the walk last (or that it must read itself), with its place.
  std::string current_;
  Key currentKey_;
  bool currentScheduled_ = false;  // its subdirectories are scheduled already
  std::vector<std::thread> workers_;
};

}  // namespace sw
