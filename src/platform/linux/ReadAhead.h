#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/common/NameList.h"
#include "platform/common/ReadAhead.h"
#include "platform/linux/UniqueFd.h"

namespace sw::linuxfs {

// What the read-ahead of a walk needs of Linux: directories opened with openat from their
// parent's descriptor, never through a link, and listed with every kind known.
struct ReadAheadSystem {
  using Folder = UniqueFd;
  using Names = Listing;
  static constexpr char kSeparator = '/';
  // Descriptors held at most (fewer where the process may open few), each worker's while it reads
  // among them.
  static constexpr long kMaxDescriptors = 64;
  // glibc's allocator gives each thread an arena of its own.
  static constexpr bool kAllocatesPerThread = true;

  static size_t Count(const Listing& names) { return names.Size(); }
  static std::string_view Name(const Listing& names, size_t i) { return names.Name(i); }
  static bool Entered(const Listing& names, size_t i);
  static bool Read(const UniqueFd& parent, std::string_view name, Listing& out,
                   std::unique_ptr<UniqueFd>& opened);
  static long MaxHeld();
  // The processors this process may run on.
  static unsigned Processors();
  static void WorkerStarts();
  // Reads from the disk: those of the calling thread so far, where the kernel counts each
  // thread's (a read from the cache is none, however long the processors kept it waiting).
  static bool CountsDiskReads();
  static long DiskReads();
};

using ReadAhead = sw::ReadAhead<ReadAheadSystem>;

}  // namespace sw::linuxfs
