#include "platform/linux/ReadAhead.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>

#include "platform/linux/Listing.h"

namespace sw::linuxfs {

namespace {

// Enough listings to keep every worker busy a good way ahead of the walk.
constexpr size_t kWindow = 128;

// At most an eighth of the descriptors the process may open, so that the walk and the rest of the
// program never run short because of the readers.
long MaxHeld() {
  const long most = static_cast<long>(ReadAhead::kMaxDescriptors);
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return most;
  return std::min<long>(most, static_cast<long>(limit.rlim_cur / 8));
}

bool HasSubdirectory(const Listing& names) {
  for (size_t i = 0; i < names.Size(); ++i) {
    const std::string_view name = names.Name(i);
    if (names.Type(i) == DT_DIR && name != "." && name != "..") return true;
  }
  return false;
}

bool Predicted(std::string_view name, unsigned char type) {
  return type == DT_DIR && !name.empty() && name.front() != '.';
}

// The last component of `path`, which ends with '/'.
std::string LastComponent(const std::string& path) {
  const size_t end = path.size() - 1;
  const size_t start = path.rfind('/', end - 1) + 1;
  return path.substr(start, end - start);
}

}  // namespace

ReadAhead::ReadAhead(unsigned threads)
    : window_(kWindow), maxHeld_(MaxHeld()), held_(std::make_shared<std::atomic<long>>(0)) {
  workers_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

ReadAhead::~ReadAhead() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    DropAll();
  }
  work_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

std::shared_ptr<UniqueFd> ReadAhead::Hold(int fd) {
  held_->fetch_add(1);
  return std::shared_ptr<UniqueFd>(new UniqueFd(fd), [held = held_](UniqueFd* owned) {
    delete owned;
    held->fetch_sub(1);
  });
}

void ReadAhead::Offer(std::string_view dir, int fd, const Listing& names) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (walking_ && (dir != current_ || currentKey_.empty() || currentScheduled_)) return;
  if (!walking_) {
    // The first listing of a walk: its root.
    DropAll();
    walking_ = true;
    current_.assign(dir);
    currentKey_.assign(1, 0);
  }
  currentScheduled_ = true;
  const int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (own < 0) return;
  WakeWorkers(Schedule(currentKey_, dir, Hold(own), names));
}

size_t ReadAhead::Schedule(const Key& key, std::string_view dir,
                           const std::shared_ptr<UniqueFd>& fd, const Listing& names) {
  size_t scheduled = 0;
  Key child = key;
  child.push_back(0);
  for (size_t i = 0; i < names.Size(); ++i) {
    if (!Predicted(names.Name(i), names.Type(i))) continue;
    child.back() = static_cast<std::uint32_t>(i);
    std::string path;
    path.reserve(dir.size() + names.Name(i).size() + 1);
    path.append(dir).append(names.Name(i)).push_back('/');
    if (!places_.emplace(path, child).second) continue;
    pending_.emplace(child, Task{std::move(path), fd});
    ++scheduled;
  }
  return scheduled;
}

void ReadAhead::WakeForRoom() {
  // Workers that wait for room in the window are woken once a good part of it is free, not for
  // every listing taken: each wake-up is a switch of threads, dearer than a read from the cache.
  if (idle_ == 0 || pending_.empty()) return;
  if (done_.size() + reading_.size() + window_ / 2 > window_) return;
  WakeWorkers(pending_.size());
}

void ReadAhead::WakeWorkers(size_t tasks) {
  // Only as many as there is work for: waking the others costs them a turn at the lock for
  // nothing.
  if (tasks >= idle_) {
    if (idle_ > 0) work_.notify_all();
    return;
  }
  for (size_t i = 0; i < tasks; ++i) work_.notify_one();
}

bool ReadAhead::Take(std::string_view dir, Listing& out, std::shared_ptr<UniqueFd>& fd) {
  std::unique_lock<std::mutex> lock(mutex_);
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
      fd = std::move(done->second.fd);
      done_.erase(done);
      places_.erase(place);
      currentScheduled_ = true;  // the worker that read it scheduled its subdirectories
      DropBefore(currentKey_);
      WakeForRoom();
      return true;
    }
    if (reading_.count(currentKey_) != 0) {
      waiting_ = true;
      ready_.wait(lock);
      waiting_ = false;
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

void ReadAhead::DropBefore(const Key& key) {
  auto drop = [&](auto& tasks, auto pathOf) {
    const auto end = tasks.lower_bound(key);
    for (auto it = tasks.begin(); it != end; ++it) places_.erase(pathOf(it->second));
    tasks.erase(tasks.begin(), end);
  };
  drop(pending_, [](const Task& task) -> const std::string& { return task.path; });
  drop(done_, [](const Result& result) -> const std::string& { return result.path; });
  drop(reading_, [](const std::string& path) -> const std::string& { return path; });
}

void ReadAhead::DropAll() {
  pending_.clear();
  done_.clear();
  reading_.clear();
  places_.clear();
  ++generation_;
}

void ReadAhead::Clear() {
  const std::lock_guard<std::mutex> lock(mutex_);
  DropAll();
  walking_ = false;
  current_.clear();
  currentKey_.clear();
  currentScheduled_ = false;
}

void ReadAhead::Work() {
  // The program's signals go to its own thread, which ends it as its user asked.
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  std::unique_lock<std::mutex> lock(mutex_);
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
    bool read = false;
    const int fd = openat(task.parent->Get(), LastComponent(result.path).c_str(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      result.fd = Hold(fd);
      read = ListKnown(fd, "*.*", result.names) == 0;
      // Only a directory with subdirectories is opened from again: most are leaves.
      if (!HasSubdirectory(result.names)) result.fd.reset();
    }
    task.parent.reset();

    lock.lock();
    // Still wanted unless the walk passed it or a new walk began meanwhile.
    size_t scheduled = 0;
    if (generation == generation_ && reading_.erase(key) != 0) {
      if (read) {
        scheduled = Schedule(key, result.path, result.fd, result.names);
        done_.emplace(key, std::move(result));
      } else {
        places_.erase(result.path);  // the walk reads it itself, and meets the failure then
      }
    }
    if (waiting_ && key == currentKey_) ready_.notify_one();
    // This worker goes on with one of them itself.
    if (scheduled > 1) WakeWorkers(scheduled - 1);
  }
}

}  // namespace sw::linuxfs
