#include "platform/linux/Listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/FindApi.h"
#include "platform/common/NameRules.h"
#include "platform/linux/DirEntries.h"
#include "platform/linux/Errors.h"
#include "platform/linux/PathWalk.h"

namespace sw::linuxfs {

namespace {

// The number for a failure of MatchPath; a missing entry there is a missing directory.
long NumberOf(int error) { return error == 0 ? 0 : NumberForError(error, true); }

}  // namespace

int ListMatching(int dirFd, std::string_view pattern, bool sorted, Listing& out) {
  const bool everything = MatchesEverything(pattern);
  const int error =
      ForEachEntry(dirFd, [&](std::string_view name, unsigned char type, std::uint64_t inode) {
        if (everything || MatchesPattern(pattern, name)) out.Add(name, type, inode);
        return true;
      });
  if (sorted) out.Sort();
  return error;
}

int ListKnown(int dirFd, std::string_view pattern, Listing& out) {
  const int error = ListMatching(dirFd, pattern, true, out);
  if (error != 0) return error;
  // Marks an entry gone since the listing; no d_type has this value.
  constexpr unsigned char kGone = 0xFF;
  bool gone = false;
  for (size_t i = 0; i < out.Size(); ++i) {
    if (out.Type(i) != DT_UNKNOWN) continue;
    // A file system that gives no types (exfat-fuse, fusefat) would otherwise be asked twice a
    // directory more, each a round trip to its daemon.
    if (out.Name(i) == "." || out.Name(i) == "..") {
      out.SetType(i, DT_DIR);
      continue;
    }
    struct stat st;
    if (fstatat(dirFd, out.CName(i), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      out.SetType(i, IFTODT(st.st_mode));
    } else if (errno == ENOENT) {
      gone = true;
      out.SetType(i, kGone);
    }
  }
  if (gone) out.RemoveIf([&](size_t i) { return out.Type(i) == kGone; });
  return 0;
}

PathMatches MatchPath(std::string_view path, bool sorted) {
  PathMatches result;
  if (path.find('\0') != std::string_view::npos) {
    result.error = NumberOf(EINVAL);
    return result;
  }
  const PathParts parts = SplitLast(path);
  const bool pattern = HasWildcards(parts.last);
  // Opened for reading also for a lookup, so that the scan for another case needs no second open;
  // a directory that may be searched but not read still serves an exact lookup.
  OpenedDir dir = OpenDirectory(parts.dir, true);
  bool readable = true;
  if (!pattern && !dir.fd.Valid() && dir.error == EACCES) {
    dir = OpenDirectory(parts.dir, false);
    readable = false;
  }
  if (dir.isLink) {  // a listed directory reached through a link holds nothing
    result.link = true;
    return result;
  }
  if (!dir.fd.Valid()) {
    result.error = NumberOf(dir.error);
    return result;
  }
  result.dir = std::move(dir.fd);
  if (parts.last.empty()) return result;

  if (pattern) {
    result.error = NumberOf(ListMatching(result.dir.Get(), parts.last, sorted, result.entries));
    return result;
  }

  result.error = NumberOf(LookUp(result.dir.Get(), parts.last, readable, nullptr, result.entries));
  return result;
}

int LookUp(int dirFd, std::string_view wanted, bool readable, const std::string* listedName,
           Listing& out) {
  std::string name(wanted);
  struct stat st;
  if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) return errno;
    // The entry the listing told of, unless that was the name itself, gone since.
    std::optional<std::string> stored;
    if (listedName != nullptr && *listedName != name) {
      stored = *listedName;
    } else {
      stored = FindNoCase(dirFd, name, readable);
    }
    if (!stored || *stored == name ||
        fstatat(dirFd, stored->c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      return 0;
    }
    name = std::move(*stored);
  }
  out.Add(name, IFTODT(st.st_mode));
  return 0;
}

std::uint32_t ListedAttributes(unsigned char type) {
  return type == DT_DIR ? attr::kDirectory : type == DT_LNK ? attr::kReparsePoint : 0;
}

unsigned char EntryType(int dirFd, const char* name, unsigned char listedType) {
  if (listedType != DT_UNKNOWN) return listedType;
  struct stat st;
  if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return DT_UNKNOWN;
  return IFTODT(st.st_mode);
}

}  // namespace sw::linuxfs
