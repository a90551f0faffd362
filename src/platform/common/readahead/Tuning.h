#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace sw::readahead {

// Every number the read-ahead is tuned by. HACKING.md ("The read-ahead's protocol") has what each
// was measured at. How many readers a search starts is its finder's (`kReadAheadThreads`).
struct Tuning {
  // Listings read and not yet taken by the walk, with those being read, a worker: enough to keep
  // every worker busy a good way ahead of the walk. With fewer, a window filled by one slow read
  // parks the others.
  static constexpr std::size_t kWindowPerWorker = 16;

  // Open folders held at most for the readers (each reader's while it reads among them); a
  // system may hold fewer (Linux: an eighth of the descriptors the process may open).
  static constexpr long kMaxHeld = 64;

  // Where each thread's memory is kept apart, the directories the walk lets go go back to the
  // readers to free, this many in a batch, and this many batches wait at most: past that the walk
  // frees them itself, so that memory stays bounded while the readers are busy or asleep.
  static constexpr std::size_t kReleasedBatch = 256;
  static constexpr std::size_t kBatchesToFree = 4;

  // A read from the cache takes a few microseconds, one from the quickest disks some tens. Only a
  // reader's read slower than this asks whether it went to the disk (a system call dearer than the
  // clock); a wait for the processor also makes a read slow, and the count tells that one apart.
  static constexpr std::chrono::microseconds kQuickestDiskRead{30};

  // Reads from the cache in a row after which one reader fewer is engaged (each read from the disk
  // engages one more at once).
  static constexpr std::size_t kCachedReadsToLetOneGo = 32;

  // Threads wait awake (a wait for the readers' lock, the walk's wait for a read under way) only
  // with this many processors or more: with fewer, a thread awake takes the processor from the one
  // it waits for. A wake-up from another processor (on a virtual machine above all) costs more than
  // the short waits these are.
  static constexpr unsigned kSpinningProcessors = 4;
  // Turns of the walk's wait awake for a read under way before it sleeps: about a read from the
  // cache.
  static constexpr int kSpins = 2000;
  // Tries at the readers' lock (one turn of Pause() apart) before sleeping on it: it is held for
  // microseconds at a time, and a hundred turns cost less than a wake-up.
  static constexpr int kLockTries = 100;

  // One turn of a wait awake. On x86 the `pause` instruction: it tells the processor that the loop
  // waits, so that it neither fills its pipeline with loads of the same line (and pays for the
  // mis-speculated order when the line changes) nor keeps from the other hardware thread of its
  // core what that one could use; a turn takes from about ten to over a hundred cycles, by
  // processor. Elsewhere a turn does nothing: the loop loads the state again at once, which is as
  // correct, if dearer for a core's other thread.
  static void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }

  // The levels of a directory's place in the walk's order (`Key`) and the bytes of its name held
  // within its node: most trees and names fit, and what fits costs no allocation of its own.
  static constexpr std::uint32_t kKeyLevels = 8;
  static constexpr std::size_t kNameBytes = 24;
};

}  // namespace sw::readahead
