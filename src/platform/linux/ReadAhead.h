#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/common/NameList.h"
#include "platform/common/readahead/ReadAhead.h"
#include "platform/linux/Listing.h"
#include "platform/linux/UniqueFd.h"

namespace sw::linuxfs {

// The processors this process may run on.
unsigned UsableProcessors();

// What the read-ahead of a walk needs of Linux: directories opened with openat from their
// parent's descriptor, never through a link, and listed with every kind known. A test derives
// from it to fail reads or to count each as one from the disk.
class ReadAheadSystem {
 public:
  using Folder = UniqueFd;
  using Names = Listing;
  static constexpr char kSeparator = '/';
  // glibc's allocator gives each thread an arena of its own.
  static constexpr bool kAllocatesPerThread = true;

  virtual ~ReadAheadSystem() = default;

  static size_t Count(const Listing& names) { return names.Size(); }
  static std::string_view Name(const Listing& names, size_t i) { return names.Name(i); }
  static std::uint32_t Attributes(const Listing& names, size_t i) {
    return ListedAttributes(names.Type(i));
  }
  virtual bool Read(const UniqueFd& parent, std::string_view name, Listing& out,
                    std::unique_ptr<UniqueFd>& opened) const;
  // Descriptors held at most, fewer where the process may open few.
  long MaxHeld() const;
  virtual unsigned Processors() const { return UsableProcessors(); }
  void WorkerStarts() const;
  // Reads from the disk: those of the calling thread so far, where the kernel counts each
  // thread's (a read from the cache is none, however long the processors kept it waiting).
  virtual bool CountsDiskReads() const;
  virtual long DiskReads() const;
};

using ReadAhead = sw::ReadAhead<ReadAheadSystem>;

}  // namespace sw::linuxfs
