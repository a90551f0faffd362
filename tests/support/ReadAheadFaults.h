#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string_view>

#include "support/RealPlatform.h"

namespace sw::test {

// The system's reads ahead of a walk, with the faults a test gives it (to a finder:
// `RealFindApi(threads, faults)`). A read whose name `failing` accepts fails as one the system
// refused; `failing` is called on the thread that reads (a worker's or the walk's own). With
// `fromTheDisk`, every read that took longer than a read from the cache counts as one from the
// disk, as on a cold disk. `processors`, unless 0, is the count the read-ahead is told it may run
// on.
class ReadAheadFaults : public RealReadAheadSystem {
 public:
  std::function<bool(std::string_view name)> failing;
  bool fromTheDisk = false;
  unsigned processors = 0;

  bool Read(const Folder& parent, std::string_view name, Names& out,
            std::unique_ptr<Folder>& opened) const override {
    if (failing && failing(name)) return false;
    return RealReadAheadSystem::Read(parent, name, out, opened);
  }
  unsigned Processors() const override {
    return processors != 0 ? processors : RealReadAheadSystem::Processors();
  }
  bool CountsDiskReads() const override {
    return fromTheDisk || RealReadAheadSystem::CountsDiskReads();
  }
  long DiskReads() const override {
    return fromTheDisk ? ++diskReads_ : RealReadAheadSystem::DiskReads();
  }

 private:
  mutable std::atomic<long> diskReads_{0};
};

}  // namespace sw::test
