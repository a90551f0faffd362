#include "platform/linux/LinuxFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/RunTimeError.h"
#include "platform/common/NameRules.h"
#include "platform/linux/DirEntries.h"
#include "platform/linux/Errors.h"
#include "platform/linux/FileCopy.h"
#include "platform/linux/FileStream.h"
#include "platform/linux/HeldFiles.h"
#include "platform/linux/Listing.h"
#include "platform/linux/OsCalls.h"
#include "platform/linux/Ownership.h"
#include "platform/linux/PathWalk.h"
#include "platform/linux/ReadBack.h"
#include "platform/linux/SafeOpen.h"
#include "platform/linux/WriteBack.h"

namespace sw {

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `name` in `dirFd` is the open regular file `fd`, and that file has no other name: a name
// swapped for another file (a hard link to one elsewhere, a link) since it was written is not it.
bool StillNamed(int fd, int dirFd, const std::string& name) {
  struct stat file, named;
  return fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && file.st_nlink == 1 &&
         linuxfs::os::fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         SameFile(file, named);
}

// Puts a change of the directory's entries on disk. A directory that cannot be opened for this
// (no read permission) is left to the file system's own schedule.
void SyncDirectory(int dirFd, const std::string& path) {
  linuxfs::UniqueFd dir(openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.Valid()) return;
  if (fsync(dir.Get()) != 0 && errno != EINVAL) linuxfs::ThrowLastError(path);
}

// The matches [begin, end) of one deleting thread, and what became of them.
struct DeleteRun {
  size_t begin;
  size_t end;
  bool deleted = false;
  int error = 0;  // errno of the deletion that failed (at failedAt); the run stopped there
  size_t failedAt = 0;
};

// With fewer matches than this, one thread deletes them all.
constexpr size_t kSecondDeleterFrom = 512;

// Deletes the files of the run; stops at the first failure, or when the other run failed.
void DeleteMatches(int dirFd, const Listing& entries, DeleteRun& run, std::atomic<bool>& failed) {
  for (size_t i = run.begin; i < run.end && !failed.load(std::memory_order_relaxed); ++i) {
    const char* name = entries.CName(i);
    const unsigned char type = linuxfs::EntryType(dirFd, name, entries.Type(i));
    if (type == DT_DIR || type == DT_UNKNOWN) continue;
    // Flags 0: a link goes as a link, and a directory is never removed.
    if (unlinkat(dirFd, name, 0) != 0) {
      // Gone already: it counts as deleted, as the user wanted it gone.
      if (errno == ENOENT) {
        run.deleted = true;
        continue;
      }
      // Replaced by a directory since the listing: not a file to delete now.
      if (errno == EISDIR) continue;
      run.error = errno;
      run.failedAt = i;
      failed = true;
      return;
    }
    run.deleted = true;
  }
}

// A descriptor of its own on what `fd` holds open.
linuxfs::UniqueFd Duplicate(const linuxfs::UniqueFd& fd, const std::string& path) {
  linuxfs::UniqueFd copy(fcntl(fd.Get(), F_DUPFD_CLOEXEC, 0));
  if (!copy.Valid()) linuxfs::ThrowLastError(path);
  return copy;
}

// RenameFile, with the work file written here (its directory, name, descriptor and tally) when
// there is one, and the status of the file read under the new name when there is one.
void MoveFile(const linuxfs::HeldFiles::Written* written, const std::optional<struct stat>& readAs,
              const std::string& oldPath, const std::string& newPath);

}  // namespace

LinuxFileSystem::LinuxFileSystem() : held_(std::make_unique<linuxfs::HeldFiles>()) {}
LinuxFileSystem::~LinuxFileSystem() = default;

std::string LinuxFileSystem::ResolveFolder(const std::string& dir) {
  return linuxfs::ResolveFolder(dir);
}

bool LinuxFileSystem::PathExists(const std::string& path) {
  const linuxfs::PathMatches matches = linuxfs::MatchPath(path, false);
  return matches.error == 0 && !matches.entries.Empty();
}

bool LinuxFileSystem::AnyFileMatches(const std::string& pattern) {
  const sw::PathParts parts = sw::SplitLast(pattern);
  if (sw::HasWildcards(parts.last) && pattern.find('\0') == std::string::npos) {
    // The reading stops at the first file: a full cache need not be listed to its end.
    const linuxfs::OpenedDir dir = linuxfs::OpenDirectory(parts.dir, true);
    if (!dir.fd.Valid()) return false;  // missing, unreadable, or a link (which lists nothing)
    bool found = false;
    linuxfs::ForEachEntry(
        dir.fd.Get(), [&](std::string_view name, unsigned char listedType, std::uint64_t) {
          if (!sw::MatchesPattern(parts.last, name)) return true;
          const unsigned char type = linuxfs::EntryType(dir.fd.Get(), name.data(), listedType);
          found = type != DT_DIR && type != DT_UNKNOWN;
          return !found;
        });
    return found;
  }
  const linuxfs::PathMatches matches = linuxfs::MatchPath(pattern, false);
  if (matches.error != 0) return false;
  for (size_t i = 0; i < matches.entries.Size(); ++i) {
    const unsigned char type =
        linuxfs::EntryType(matches.dir.Get(), matches.entries.CName(i), matches.entries.Type(i));
    if (type != DT_DIR && type != DT_UNKNOWN) return true;
  }
  return false;
}

bool LinuxFileSystem::DeleteFiles(const std::string& pattern) {
  linuxfs::PathMatches matches = linuxfs::MatchPath(pattern, false);
  if (matches.error != 0) throw sw::FileError(matches.error, pattern);
  // A directory that became a link since the caller looked at it: its files are not ours to
  // count as gone.
  if (matches.link) linuxfs::ThrowError(ELOOP, pattern);
  // Every match is deleted alike; in inode order the file system reaches them fastest.
  matches.entries.SortByInode();
  const std::string_view dir = sw::SplitLast(pattern).dir;
  const size_t count = matches.entries.Size();
  // A file's blocks are freed after its entry has left the directory, outside the directory's
  // lock: a second thread on the other half of a full cache overlaps that work with the first's.
  const size_t half = count >= kSecondDeleterFrom ? count / 2 : count;
  DeleteRun runs[2] = {{0, half}, {half, count}};
  std::atomic<bool> failed{false};
  {
    std::jthread second;
    bool alone = half == count;
    if (!alone) {
      try {
        second = std::jthread(
            [&] { DeleteMatches(matches.dir.Get(), matches.entries, runs[1], failed); });
      } catch (const std::system_error&) {
        alone = true;  // no thread to be had: this one does both halves
      }
    }
    DeleteMatches(matches.dir.Get(), matches.entries, runs[0], failed);
    if (alone) DeleteMatches(matches.dir.Get(), matches.entries, runs[1], failed);
  }
  for (const DeleteRun& run : runs) {
    if (run.error != 0)
      linuxfs::ThrowError(run.error, std::string(dir) + matches.entries.CName(run.failedAt));
  }
  return runs[0].deleted || runs[1].deleted;
}

void LinuxFileSystem::CopyFileTo(const std::string& source, const std::string& target) {
  const linuxfs::ResolvedEntry from = linuxfs::ResolveEntry(source);
  struct stat sourceStat;
  const linuxfs::UniqueFd in = linuxfs::OpenForReading(from, source, sourceStat);
  linuxfs::ResolvedEntry to = linuxfs::ResolveEntry(target);
  if (to.exists && SameFile(to.st, sourceStat)) {
    throw sw::FileError(err::kPathFileAccessError, target);
  }
  // The copy is private while its bytes go in; then it takes the owner, group and mode of the
  // file read, through the descriptors that read and wrote them: a backup belongs to whom the file
  // belongs.
  linuxfs::UniqueFd out = linuxfs::OpenForWriting(to, target, &sourceStat);
  struct stat outStat;
  if (fstat(out.Get(), &outStat) != 0) linuxfs::ThrowLastError(target);
  try {
    linuxfs::CopyContents(in.Get(), out.Get(), source, target);
    if (const int error = linuxfs::KeepOwnerAndMode(out.Get(), sourceStat); error != 0) {
      linuxfs::ThrowError(error, target);
    }
    if (fsync(out.Get()) != 0) linuxfs::ThrowLastError(target);
    // A backup is one only when it holds every byte of the file read, as its file system stored
    // them; what a driver that misreports may have made of it is read back whole.
    std::optional<std::uint64_t> digest;
    if (linuxfs::MayMisreport(out.Get())) {
      digest = linuxfs::StoredHash(in.Get());
      if (!digest) linuxfs::ThrowLastError(source);
    }
    if (!linuxfs::HoldsWritten(out.Get(), static_cast<std::uint64_t>(sourceStat.st_size), digest)) {
      throw sw::FileError(err::kPathFileAccessError, target);
    }
  } catch (...) {
    // Not a copy of anything, so not left to be taken for one. Closed first: a FUSE driver may
    // not cope with a file removed while it is open.
    out.Reset();
    linuxfs::RemoveIfStill(to.dir.Get(), to.name, outStat);
    throw;
  }
  if (out.Close() != 0) linuxfs::ThrowLastError(target);
}

void LinuxFileSystem::RenameFile(const std::string& oldPath, const std::string& newPath) {
  // A work file written here is taken by the descriptors that created it, not looked up again.
  std::optional<linuxfs::HeldFiles::Written> written = held_->TakeWritten(oldPath);
  const std::optional<struct stat> readAs = held_->TakeRead(newPath);
  try {
    MoveFile(written ? &*written : nullptr, readAs, oldPath, newPath);
  } catch (...) {
    // Not renamed: the step that fails may still take its work file back (RemoveWrittenFile).
    if (written) held_->KeepWritten(oldPath, std::move(*written));
    throw;
  }
}

namespace {

void MoveFile(const linuxfs::HeldFiles::Written* written, const std::optional<struct stat>& readAs,
              const std::string& oldPath, const std::string& newPath) {
  linuxfs::ResolvedEntry from;
  if (written) {
    from.dir = Duplicate(written->dir, oldPath);
    from.name = written->name;
    from.exists =
        linuxfs::os::fstatat(from.dir.Get(), from.name.c_str(), &from.st, AT_SYMLINK_NOFOLLOW) == 0;
    if (!from.exists && errno != ENOENT) linuxfs::ThrowLastError(oldPath);
  } else {
    from = linuxfs::ResolveEntry(oldPath);
  }
  if (!from.exists) throw sw::FileError(err::kFileNotFound, oldPath);
  linuxfs::ResolvedEntry to = linuxfs::ResolveEntry(newPath);
  struct stat fromDir, toDir;
  const bool sameDir = fstat(from.dir.Get(), &fromDir) == 0 && fstat(to.dir.Get(), &toDir) == 0 &&
                       SameFile(fromDir, toDir);
  // The file replaced keeps the spelling its directory lists: a file system that ignores case
  // would give the entry the spelling of the name renamed onto (PREFS.JS would become prefs.js).
  if (to.exists) {
    if (std::optional<std::string> listed = linuxfs::FindNoCase(to.dir.Get(), to.name)) {
      to.name = std::move(*listed);
    }
  }
  // "a" renamed to "A": the new name matched the old entry without regard to case; the entry
  // takes the new spelling.
  if (sameDir && to.exists && to.name == from.name) to.name.assign(sw::SplitLast(newPath).last);
  // A file replaced by the rename keeps its owner, group and permission bits: a private prefs.js
  // must not come back readable by everyone, nor, rewritten by root, owned by root. They are those
  // of the file that was read under that name, as the reading descriptor saw them; only a rename
  // of a file not read here looks at the file there now. A link does not replace one.
  struct stat replaced;
  const bool replacesFile =
      to.exists &&
      linuxfs::os::fstatat(to.dir.Get(), to.name.c_str(), &replaced, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(replaced.st_mode);
  if (S_ISLNK(from.st.st_mode) && replacesFile) linuxfs::ThrowError(ELOOP, oldPath);
  if (readAs) replaced = *readAs;
  linuxfs::UniqueFd moving;
  std::shared_ptr<WrittenTally> tally;
  if (written) {
    moving = Duplicate(written->fd, oldPath);
    tally = written->tally;
  } else if (S_ISREG(from.st.st_mode)) {
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    moving.Reset(openat(from.dir.Get(), from.name.c_str(), O_RDONLY | kFlags));
    if (!moving.Valid() && errno == EACCES)
      moving.Reset(openat(from.dir.Get(), from.name.c_str(), O_WRONLY | kFlags));
    if (!moving.Valid()) linuxfs::ThrowLastError(oldPath);
  }
  if (moving.Valid()) {
    // Only the file that was written moves, and only while it has no other name: owner and mode
    // given to a file also named elsewhere would change that file outside.
    if (!StillNamed(moving.Get(), from.dir.Get(), from.name)) {
      throw sw::FileError(err::kPathFileAccessError, oldPath);
    }
    // The new content is on disk before it takes the name: a crash never leaves the name on a
    // file whose blocks were not written yet.
    if (fsync(moving.Get()) != 0) linuxfs::ThrowLastError(oldPath);
    // It replaces a file only holding exactly what was written into it: a driver may have taken a
    // write or a truncate as done and not done it.
    if (tally && !linuxfs::HoldsWritten(moving.Get(), tally->Size(), tally->Expected())) {
      throw sw::FileError(err::kPathFileAccessError, oldPath);
    }
    if (replacesFile || readAs) {
      if (const int error = linuxfs::KeepOwnerAndMode(moving.Get(), replaced); error != 0) {
        linuxfs::ThrowError(error, oldPath);
      }
    }
    if (!StillNamed(moving.Get(), from.dir.Get(), from.name)) {
      throw sw::FileError(err::kPathFileAccessError, oldPath);
    }
  }
  // A large replaced file is held open across the rename, so that its blocks are freed in the
  // background rather than while the user waits.
  constexpr off_t kFreeInBackgroundFrom = off_t{64} << 20;
  linuxfs::UniqueFd old;
  if (replacesFile && replaced.st_size >= kFreeInBackgroundFrom)
    old.Reset(openat(to.dir.Get(), to.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (linuxfs::os::renameat(from.dir.Get(), from.name.c_str(), to.dir.Get(), to.name.c_str()) !=
      0) {
    const int error = errno;
    linuxfs::ThrowError(error, error == ENOENT ? oldPath : newPath);
  }
  linuxfs::CloseInBackground(std::move(old));
  // The name swapped in the instant between the check and the rename: what now bears the new name
  // is not the file written, and no success may be shown for it.
  if (moving.Valid() && !StillNamed(moving.Get(), to.dir.Get(), to.name)) {
    throw sw::FileError(err::kPathFileAccessError, newPath);
  }
  SyncDirectory(to.dir.Get(), newPath);
  if (!sameDir) SyncDirectory(from.dir.Get(), oldPath);
}

}  // namespace

std::unique_ptr<IByteStream> LinuxFileSystem::OpenByteStream(const std::string& path,
                                                             OpenMode mode) {
  linuxfs::ResolvedEntry entry = linuxfs::ResolveEntry(path);
  linuxfs::UniqueFd fd;
  if (mode == OpenMode::Input) {
    struct stat st;
    fd = linuxfs::OpenForReading(entry, path, st);
    held_->KeepRead(path, st);
  } else {
    fd = linuxfs::OpenForWriting(entry, path);
    // The rename that puts this file in place acts on it through these, whatever bears its name
    // by then.
    linuxfs::UniqueFd kept(fcntl(fd.Get(), F_DUPFD_CLOEXEC, 0));
    if (!kept.Valid()) linuxfs::ThrowLastError(path);
    auto tally = std::make_shared<WrittenTally>(linuxfs::MayMisreport(fd.Get()));
    held_->KeepWritten(path, {std::move(entry.dir), std::move(entry.name), std::move(kept), tally});
    return std::make_unique<linuxfs::FileStream>(std::move(fd), path, std::move(tally));
  }
  return std::make_unique<linuxfs::FileStream>(std::move(fd), path);
}

void LinuxFileSystem::RemoveWrittenFile(const std::string& path) {
  std::optional<linuxfs::HeldFiles::Written> written = held_->TakeWritten(path);
  struct stat st;
  if (!written || fstat(written->fd.Get(), &st) != 0) return;
  written->fd.Reset();
  linuxfs::RemoveIfStill(written->dir.Get(), written->name, st);
}

}  // namespace sw
