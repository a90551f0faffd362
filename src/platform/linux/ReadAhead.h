#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/common/NameList.h"
#include "platform/linux/UniqueFd.h"

namespace sw::linuxfs {

// Reads the listings of the directories that a depth-first walk will list next, on worker
// threads, while the walk works on the ones before: a cold disk answers many outstanding reads
// far faster than one at a time. Each directory is opened from its parent's descriptor without
// following a link, as the walk itself would. The walk still takes the listings one by one in its
// own order, so what it sees is what a reading of its own would have seen, earlier.
//
// The walk is predicted to enter every subdirectory of a listing, in listing order, except those
// whose name starts with a full stop. A wrong guess costs a read, never a result: a directory not
// read ahead (or whose read failed) is read by the walk itself. At most a window of listings is
// held unread by the walk, so memory and descriptors stay bounded whatever the tree.
class ReadAhead {
 public:
  // Descriptors held at most (fewer where the process may open few), besides one a worker.
  static constexpr unsigned kMaxDescriptors = 64;

  explicit ReadAhead(unsigned threads);
  ~ReadAhead();  // ends the workers
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The walk listed `dir` (an absolute path ending with '/') whole from the open directory `fd`:
  // its subdirectories are read next. A directory the prediction did not expect starts a new
  // walk, and everything read for the old one is dropped.
  void Offer(std::string_view dir, int fd, const Listing& names);

  // The walk is about to list `dir` whole. When it was read ahead, its listing (complete, every
  // kind known) goes to `out`, its open directory to `fd` (when it has subdirectories), and true;
  // false when the walk must read it itself. Waits for a read under way. What was read ahead of an
  // earlier place of the walk is dropped: the walk has passed it.
  bool Take(std::string_view dir, Listing& out, std::shared_ptr<UniqueFd>& fd);

  // Drops everything; the workers go idle.
  void Clear();

  unsigned Threads() const { return static_cast<unsigned>(workers_.size()); }

 private:
  using Key = std::vector<std::uint32_t>;  // the place in the walk's order
  struct Task {
    std::string path;
    std::shared_ptr<UniqueFd> parent;
  };
  struct Result {
    std::string path;
    Listing names;
    std::shared_ptr<UniqueFd> fd;
  };

  void Work();
  // A shared descriptor that counts itself in held_.
  std::shared_ptr<UniqueFd> Hold(int fd);
  // Schedules the subdirectories of `names`, listed from `fd`, below `dir` at `key`; how many.
  size_t Schedule(const Key& key, std::string_view dir, const std::shared_ptr<UniqueFd>& fd,
                  const Listing& names);
  // Drops what lies before `key` in the walk's order.
  void DropBefore(const Key& key);
  // Wakes idle workers for `tasks` new tasks.
  void WakeWorkers(size_t tasks);
  // Wakes idle workers when the walk has made room in the window for many reads.
  void WakeForRoom();
  void DropAll();

  const size_t window_;  // listings read and not yet taken, with those being read
  const long maxHeld_;   // descriptors held at most, before a worker opens one more
  std::mutex mutex_;
  std::condition_variable work_;   // a task or room for one
  std::condition_variable ready_;  // a read ended
  bool stop_ = false;
  size_t idle_ = 0;               // workers waiting for work_
  bool waiting_ = false;          // the walk waits for the read of currentKey_
  std::uint64_t generation_ = 0;  // counts Clear and new walks: a read from before is dropped
  std::map<Key, Task> pending_;
  std::map<Key, Result> done_;
  std::map<Key, std::string> reading_;
  std::unordered_map<std::string, Key> places_;  // pending, being read, or done
  std::shared_ptr<std::atomic<long>> held_;      // descriptors held now, counted by their deleters
  bool walking_ = false;                         // a walk has begun since the last Clear
  // The directory that Take handed to the walk last (or that it must read itself), with its place.
  std::string current_;
  Key currentKey_;
  bool currentScheduled_ = false;  // its subdirectories are scheduled already
  std::vector<std::thread> workers_;
};

}  // namespace sw::linuxfs
