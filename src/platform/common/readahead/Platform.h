#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace sw::readahead {

// What a platform gives the read-ahead (linuxfs::ReadAheadSystem, win32::ReadAheadSystem). The
// types and the calls about a listing are the type's own; the rest are called on the object the
// read-ahead is given, which a test may wrap to fail reads or to count each as one from the disk.
template <class S>
concept Platform = requires(const S& system, const typename S::Folder& parent,
                            const typename S::Names& names, typename S::Names& out,
                            std::unique_ptr<typename S::Folder>& opened, std::string_view name,
                            std::size_t i) {
  typename S::Folder;                              // an open directory
  typename S::Names;                               // a whole listing
  { S::kSeparator } -> std::convertible_to<char>;  // what ends a directory's path
  // The allocator keeps each thread's memory apart, so that memory is best freed on the thread
  // that allocated it.
  { S::kAllocatesPerThread } -> std::convertible_to<bool>;
  { S::Count(names) } -> std::convertible_to<std::size_t>;  // the entries of a listing
  { S::Name(names, i) } -> std::convertible_to<std::string_view>;
  // The attributes that the finder reports for the entry (a link never as a directory), which
  // the walk's rule of entry (WalkEnters) is applied to.
  { S::Attributes(names, i) } -> std::convertible_to<std::uint32_t>;
  // Opens `name` below the open `parent` and lists it whole into `out`; `opened` the open folder
  // when the walk may need it (it has subdirectories). False when it cannot be read.
  { system.Read(parent, name, out, opened) } -> std::convertible_to<bool>;
  { system.MaxHeld() } -> std::convertible_to<long>;         // open folders held at most
  { system.Processors() } -> std::convertible_to<unsigned>;  // those the process may run on
  system.WorkerStarts();                                     // what each worker does first
  // Whether it counts reads from the disk, and those that the calling thread has made so far.
  { system.CountsDiskReads() } -> std::convertible_to<bool>;
  { system.DiskReads() } -> std::convertible_to<long>;
};

}  // namespace sw::readahead
