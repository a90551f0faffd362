#include "platform/linux/LinuxFindApi.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/common/KeptListings.h"
#include "platform/common/NameRules.h"
#include "platform/common/ScopedFinderImpl.h"
#include "platform/linux/DirAnchors.h"
#include "platform/linux/EntryInfo.h"
#include "platform/linux/Errors.h"
#include "platform/linux/FileTimes.h"
#include "platform/linux/Listing.h"
#include "platform/linux/PathWalk.h"
#include "platform/linux/ReadAhead.h"

namespace sw {

namespace {

// A closed search keeps buffers up to this size for the next one; a bigger listing gives them up.
constexpr size_t kSpareBytes = size_t{64} << 10;
constexpr size_t kMaxSpare = 8;

// Whether an entry is a folder that a walk may enter or look into (not "." or "..").
bool IsSubfolder(std::string_view name, unsigned char type) {
  return type == DT_DIR && name != "." && name != "..";
}

// What the anchors' path shares with `dir` once they were opened from or held for it: all of it
// when `dir` is a directory path they take, else nothing known.
size_t AnchorsKnown(const linuxfs::DirAnchors& anchors, std::string_view dir) {
  const bool taken = !dir.empty() && dir.front() == '/' && dir.back() == '/';
  return taken ? anchors.PathLength() : 0;
}

}  // namespace

namespace linuxfs {

// One listing, taken whole when the search started; the directory is closed by then.
struct Search {
  // The directory part of the path searched, as given: the start of lastPath_ till a later search
  // changes that, then held here. Down a deep walk each search is closed before the next starts,
  // and its path is never copied.
  std::string dir;
  size_t dirLength = 0;
  bool dirHeld = false;
  sw::Listing names;  // in listing order
  size_t next = 0;    // the entry to deliver next

  bool Left() const { return next < names.Size(); }

  void Deliver(FindData& data) {
    const size_t i = next++;
    const unsigned char type = names.Type(i);
    // Only what the listing tells; EntryDetails adds the rest.
    data.dwFileAttributes = type == DT_DIR   ? attr::kDirectory
                            : type == DT_LNK ? attr::kReparsePoint
                                             : 0;
    data.ftCreationTime = data.ftLastAccessTime = data.ftLastWriteTime = FileTime{};
    data.nFileSizeHigh = data.nFileSizeLow = 0;
    data.dwReserved0 = data.dwReserved1 = 0;
    data.cFileName.assign(names.Name(i));
    data.cAlternateFileName.clear();  // no short names here
  }
};

}  // namespace linuxfs

// What the two finders share of a search and a scope, instantiated here alone.
template class ScopedFinder<linuxfs::Search, linuxfs::ReadAheadSystem>;

unsigned LinuxFindApi::ReadAheadThreads() {
  return std::max(kReadAheadThreads, 2 * linuxfs::ReadAheadSystem::Processors());
}

LinuxFindApi::LinuxFindApi(unsigned readAheadThreads)
    : ScopedFinder(readAheadThreads), anchors_(std::make_unique<linuxfs::DirAnchors>()) {}
LinuxFindApi::~LinuxFindApi() = default;

std::unique_ptr<LinuxFindApi::Search> LinuxFindApi::NewSearch() {
  if (spare_.empty()) return std::make_unique<Search>();
  std::unique_ptr<Search> search = std::move(spare_.back());
  spare_.pop_back();
  return search;
}

FindHandle LinuxFindApi::Start(std::unique_ptr<Search> search, FindData& findData) {
  search->Deliver(findData);
  return Searches().Add(std::move(search));
}

template <class Open>
linuxfs::OpenedDir LinuxFindApi::OpenWalked(std::string_view dir, Open&& open) {
  linuxfs::OpenedDir opened = open();
  if (opened.fd.Valid() || (opened.error != EMFILE && opened.error != ENFILE)) return opened;
  // The workers end, and with them every descriptor the read-ahead held; the walk goes on alone.
  EndReadAhead();
  anchors_->Clear();
  opened = open();
  if (!opened.fd.Valid() && (opened.error == EMFILE || opened.error == ENFILE)) {
    linuxfs::ThrowError(opened.error, std::string(dir));
  }
  return opened;
}

int LinuxFindApi::ListPattern(const sw::PathParts& parts, Search& search) {
  const bool scoped = Scoped();
  // A walk's whole listings: read ahead of it where they can be, and kept for its lookups.
  const bool walked =
      scoped && sw::MatchesEverything(parts.last) && !parts.dir.empty() && parts.dir.front() == '/';
  sw::Listing& names = search.names;
  std::shared_ptr<linuxfs::UniqueFd> readFd;
  linuxfs::OpenedDir dir;
  bool readAhead = false;
  if (walked && ReadingAhead() != nullptr) {
    readAhead = ReadingAhead()->Take(parts.dir, names, readFd, known_.readAhead);
    known_.readAhead = parts.dir.size();
  }
  bool anchored = false;  // opened from an anchor, the anchors left for it
  if (!readAhead) {
    dir = OpenWalked(parts.dir, [&] {
      linuxfs::OpenedDir opened;
      anchored = scoped && anchors_->OpenChild(parts.dir, opened, true, known_.anchors);
      if (scoped) known_.anchors = AnchorsKnown(*anchors_, parts.dir);
      if (!anchored) opened = linuxfs::OpenDirectory(parts.dir, true);
      return opened;
    });
    if (dir.isLink) return 0;  // a listed directory reached through a link holds nothing
    if (!dir.fd.Valid()) return dir.error;
    const int error = linuxfs::ListKnown(dir.fd.Get(), parts.last, names);
    if (error != 0) return error;
  }
  if (!walked) return 0;
  const int fd = readAhead ? (readFd != nullptr ? readFd->Get() : -1) : dir.fd.Get();
  if (Kept().Keep(parts.dir, names, known_.kept)) known_.kept = parts.dir.size();
  for (size_t i = 0; i < names.Size(); ++i) {
    if (IsSubfolder(names.Name(i), names.Type(i))) {
      anchors_->Hold(parts.dir, fd, anchored, known_.anchors);
      known_.anchors = AnchorsKnown(*anchors_, parts.dir);
      if (ReadingAhead() != nullptr) {
        ReadingAhead()->Offer(parts.dir, names, [fd]() -> std::unique_ptr<linuxfs::UniqueFd> {
          const int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
          return own < 0 ? nullptr : std::make_unique<linuxfs::UniqueFd>(own);
        });
      }
      break;
    }
  }
  return 0;
}

void LinuxFindApi::LookUpScoped(const sw::PathParts& parts, Search& search) {
  // A name that the directory's listing did not hold is not there; one that it held is looked up
  // anew, so that what is found exists now.
  std::string stored;
  const KeptListings::Lookup kept = Kept().Find(parts.dir, parts.last, stored, known_.found);
  known_.found = parts.dir.size();
  if (kept == KeptListings::Lookup::Absent) return;
  const bool absolute = !parts.dir.empty() && parts.dir.front() == '/';
  linuxfs::OpenedDir dir = OpenWalked(parts.dir, [&] {
    linuxfs::OpenedDir opened;
    const bool anchored = absolute && anchors_->OpenChild(parts.dir, opened, false, known_.anchors);
    if (absolute) known_.anchors = AnchorsKnown(*anchors_, parts.dir);
    if (!anchored) opened = linuxfs::OpenDirectory(parts.dir, false);
    return opened;
  });
  if (!dir.fd.Valid()) return;  // missing, or a link: nothing to find there
  const std::string* listed = kept == KeptListings::Lookup::Listed ? &stored : nullptr;
  if (linuxfs::LookUp(dir.fd.Get(), parts.last, false, listed, search.names) != 0) {
    search.names.Clear();
    return;
  }
  // A walk down a chain of directories of the searched name looks into each from its parent.
  if (absolute && !search.names.Empty() && search.names.Type(0) == DT_DIR) {
    anchors_->Hold(parts.dir, dir.fd.Get(), false, known_.anchors);
    known_.anchors = AnchorsKnown(*anchors_, parts.dir);
  }
}

FindHandle LinuxFindApi::FirstEntry(const std::string& fileName, FindData& findData) {
  return FirstEntryAfter(fileName, 0, findData);
}

FindHandle LinuxFindApi::FirstEntryAfter(const std::string& fileName, size_t unchanged,
                                         FindData& findData) {
  const size_t same = SharedLength(lastPath_, fileName, unchanged);
  // The last path held no NUL: only the rest can. It keeps what precedes one, which is what a
  // caller's next path may say it shares.
  const size_t nul = fileName.find('\0', same);
  Searches().ForEach([&](Search& open) {
    if (open.dirHeld || open.dirLength <= same) return;
    open.dir.assign(lastPath_, 0, open.dirLength);
    open.dirHeld = true;
  });
  lastPath_.resize(same);
  lastPath_.append(fileName, same, nul == std::string::npos ? nul : nul - same);
  for (size_t* known : {&known_.readAhead, &known_.anchors, &known_.kept, &known_.found}) {
    *known = std::min(*known, same);
  }
  if (nul != std::string::npos) return kInvalidFindHandle;
  const sw::PathParts parts = sw::SplitLast(fileName);
  const bool lookup = !parts.last.empty() && !sw::HasWildcards(parts.last);
  std::unique_ptr<Search> search = NewSearch();
  search->names.Clear();
  search->next = 0;
  if (lookup) {
    if (!Scoped()) {
      linuxfs::PathMatches matches = linuxfs::MatchPath(fileName);
      if (matches.error == 0) search->names = std::move(matches.entries);
    } else {
      LookUpScoped(parts, *search);
    }
  } else if (parts.last.empty() || ListPattern(parts, *search) != 0) {
    search->names.Clear();
  }
  if (search->names.Empty()) {
    Recycle(std::move(search));
    return kInvalidFindHandle;
  }
  // Only a search that found something is asked of its entries. lastPath_ is fileName now.
  search->dirLength = parts.dir.size();
  search->dirHeld = false;
  return Start(std::move(search), findData);
}

bool LinuxFindApi::EntryDetails(FindHandle handle, FindData& findData) {
  const Search* search = Searches().Find(handle);
  if (search == nullptr || search->next == 0) return false;
  const size_t i = search->next - 1;
  // Looked up again by its path, the listed directory taken as the listing took it.
  const std::string_view path =
      search->dirHeld ? std::string_view(search->dir)
                      : std::string_view(lastPath_).substr(0, search->dirLength);
  const linuxfs::OpenedDir dir = linuxfs::OpenDirectory(path, false);
  if (!dir.fd.Valid()) return false;
  struct statx status;
  if (linuxfs::StatEntry(dir.fd.Get(), search->names.CName(i), status) != 0) return false;
  const linuxfs::EntryInfo info = linuxfs::InfoFromStatus(search->names.Name(i), status);
  findData.dwFileAttributes = info.attributes;
  findData.ftCreationTime = sw::FileTimeOf(info.creation);
  findData.ftLastAccessTime = sw::FileTimeOf(info.lastAccess);
  findData.ftLastWriteTime = sw::FileTimeOf(info.lastWrite);
  findData.nFileSizeHigh = static_cast<std::uint32_t>(info.size >> 32);
  findData.nFileSizeLow = static_cast<std::uint32_t>(info.size);
  return true;
}

bool LinuxFindApi::CloseSearch(FindHandle handle) {
  std::unique_ptr<Search> search = Searches().Remove(handle);
  if (search == nullptr) return false;
  Recycle(std::move(search));
  return true;
}

void LinuxFindApi::Recycle(std::unique_ptr<Search> search) {
  if (spare_.size() < kMaxSpare &&
      search->names.Capacity() + search->dir.capacity() <= kSpareBytes) {
    spare_.push_back(std::move(search));
  }
}

void LinuxFindApi::ScopeEnded() { anchors_->Clear(); }

bool LinuxFindApi::ToLocalFileTime(const FileTime& utc, FileTime& local) {
  std::uint64_t shifted = 0;
  if (!linuxfs::ToLocalFileTime(sw::TicksOf(utc), shifted)) return false;
  local = sw::FileTimeOf(shifted);
  return true;
}

bool LinuxFindApi::ToSystemTime(const FileTime& time, SystemTime& systemTime) {
  return sw::ToSystemTime(sw::TicksOf(time), systemTime);
}

}  // namespace sw
