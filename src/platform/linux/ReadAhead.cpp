#include "platform/linux/ReadAhead.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include "platform/linux/Listing.h"

namespace sw::linuxfs {

namespace {

bool HasSubfolder(const Listing& names) {
  for (size_t i = 0; i < names.Size(); ++i) {
    const std::string_view name = names.Name(i);
    if (names.Type(i) == DT_DIR && name != "." && name != "..") return true;
  }
  return false;
}

}  // namespace

bool ReadAheadSystem::Entered(const Listing& names, size_t i) { return names.Type(i) == DT_DIR; }

bool ReadAheadSystem::Read(const UniqueFd& parent, std::string_view name, Listing& out,
                           std::unique_ptr<UniqueFd>& opened) {
  const std::string component(name);
  UniqueFd fd(
      openat(parent.Get(), component.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.Valid() || ListKnown(fd.Get(), "*.*", out) != 0) return false;
  // Only a directory with subdirectories is opened from again: most are leaves.
  if (HasSubfolder(out)) opened = std::make_unique<UniqueFd>(std::move(fd));
  return true;
}

// At most an eighth of the descriptors the process may open, those the readers read with
// included, so that the walk and the rest of the program never run short because of the readers.
long ReadAheadSystem::MaxHeld() {
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return kMaxDescriptors;
  }
  return std::min<long>(kMaxDescriptors, static_cast<long>(limit.rlim_cur / 8));
}

unsigned ReadAheadSystem::Processors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return static_cast<unsigned>(CPU_COUNT(&set));
}

void ReadAheadSystem::WorkerStarts() {
  // The program's signals go to its own thread, which ends it as its user asked.
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
}

bool ReadAheadSystem::CountsDiskReads() { return access("/proc/self/io", R_OK) == 0; }

long ReadAheadSystem::DiskReads() {
  struct rusage usage {};
  if (getrusage(RUSAGE_THREAD, &usage) != 0) return 0;
  return usage.ru_inblock;
}

}  // namespace sw::linuxfs
