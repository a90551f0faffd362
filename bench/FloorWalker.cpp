#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Bench.h"

namespace sw::bench {
namespace {

// A directory descriptor shared by the subdirectories still to be opened from it.
struct Fd {
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) close(fd);
  }
  int fd;
};

struct Task {
  std::shared_ptr<Fd> parent;
  std::string name;
};

// What any walker of a tree must do and nothing else: each directory opened from its parent's
// descriptor without following a link, its entries read with getdents64, its subdirectories
// (by the kind the listing gives) handed on. No sorting, no names kept, no matching.
class Floor {
 public:
  explicit Floor(unsigned threads) : threads_(threads) {}

  size_t Walk(const std::string& root) {
    const int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    Read(std::make_shared<Fd>(fd));
    std::vector<std::thread> workers;
    for (unsigned i = 1; i < threads_; ++i) workers.emplace_back([this] { Work(); });
    Work();
    for (std::thread& w : workers) w.join();
    return read_;
  }

 private:
  void Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      more_.wait(lock, [&] { return !tasks_.empty() || busy_ == 0; });
      if (tasks_.empty()) return;
      Task task = std::move(tasks_.back());
      tasks_.pop_back();
      ++busy_;
      lock.unlock();
      const int fd = openat(task.parent->fd, task.name.c_str(),
                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      task.parent.reset();
      if (fd >= 0) Read(std::make_shared<Fd>(fd));
      lock.lock();
      if (--busy_ == 0 && tasks_.empty()) more_.notify_all();
    }
  }

  void Read(const std::shared_ptr<Fd>& dir) {
    std::vector<Task> found;
    alignas(8) char buffer[32768];
    for (;;) {
      const long n = syscall(SYS_getdents64, dir->fd, buffer, sizeof buffer);
      if (n <= 0) break;
      for (long at = 0; at < n;) {
        struct Entry {
          std::uint64_t ino;
          std::int64_t off;
          unsigned short reclen;
          unsigned char type;
          char name[1];
        };
        const auto* e = reinterpret_cast<const Entry*>(buffer + at);
        at += e->reclen;
        if (e->type != DT_DIR) continue;
        if (e->name[0] == '.' && (e->name[1] == '\0' || (e->name[1] == '.' && e->name[2] == '\0')))
          continue;
        found.push_back(Task{dir, e->name});
      }
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    ++read_;
    for (Task& t : found) tasks_.push_back(std::move(t));
    more_.notify_all();
  }

  const unsigned threads_;
  std::mutex mutex_;
  std::condition_variable more_;
  std::vector<Task> tasks_;
  size_t busy_ = 0;
  size_t read_ = 0;
};

}  // namespace

size_t FloorWalk(const std::string& root, unsigned threads) { return Floor(threads).Walk(root); }

}  // namespace sw::bench
