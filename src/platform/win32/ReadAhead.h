#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/readahead/ReadAhead.h"
#include "platform/win32/Listing.h"
#include "platform/win32/UniqueHandle.h"

namespace sw::win32 {

// A folder open for opening the names below it; others may rename or delete it meanwhile.
struct ListedFolder {
  UniqueHandle handle;
  std::wstring path;      // in the \\?\ form, ending with '\'
  std::wstring wineName;  // under Wine, its name as checked when it was opened
};

// A folder's whole listing, sorted, with the folder's path in the \\?\ form (ending with '\').
struct FolderListing {
  std::wstring dir;
  std::vector<DirEntry> entries;
};

// The processors this process may run on.
unsigned UsableProcessors();

// What the read-ahead of a walk needs of Windows: each folder opened by name below its parent's
// handle, never through a reparse point, and listed through its own handle, as MatchPath does. A
// test derives from it to fail reads or to count each as one from the disk.
class ReadAheadSystem {
 public:
  using Folder = ListedFolder;
  using Names = FolderListing;
  static constexpr char kSeparator = '\\';
  // The C runtime's heap is one for every thread of the process.
  static constexpr bool kAllocatesPerThread = false;

  virtual ~ReadAheadSystem() = default;

  static size_t Count(const FolderListing& names) { return names.entries.size(); }
  static std::string_view Name(const FolderListing& names, size_t i) {
    return names.entries[i].name;
  }
  static std::uint32_t Attributes(const FolderListing& names, size_t i) {
    return ReportedAttributes(names.entries[i].attributes);
  }
  virtual bool Read(const ListedFolder& parent, std::string_view name, FolderListing& out,
                    std::unique_ptr<ListedFolder>& opened) const;
  long MaxHeld() const { return readahead::Tuning::kMaxHeld; }
  virtual unsigned Processors() const { return UsableProcessors(); }
  void WorkerStarts() const {}
  // Windows counts no thread's reads from the disk (XP least of all): every reader stays engaged.
  virtual bool CountsDiskReads() const { return false; }
  virtual long DiskReads() const { return 0; }
};

using ReadAhead = sw::ReadAhead<ReadAheadSystem>;

// Whether `entries` holds a folder that a walk may enter or look into (not "." or "..").
bool HasSubfolder(const std::vector<DirEntry>& entries);

}  // namespace sw::win32
