#include "platform/linux/PathWalk.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "platform/common/NameRules.h"
#include "platform/linux/DirEntries.h"
#include "platform/linux/Errors.h"
#include "platform/linux/OsCalls.h"

namespace sw::linuxfs {

namespace {

// Well below PATH_MAX: one openat resolves at most this many bytes of a path.
constexpr size_t kChunk = 3072;

int DirFlags(bool last, bool forReading) {
  int flags = O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  flags |= (last && forReading) ? O_RDONLY : O_PATH;
  return flags;
}

// Opens several components at once, following no link in any of them; -1 with errno (ELOOP for a
// link, ENOSYS on a kernel without openat2) otherwise.
int OpenNoLinks(int at, const char* path, int flags) {
  struct open_how how {};
  how.flags = static_cast<std::uint64_t>(flags);
  how.resolve = RESOLVE_NO_SYMLINKS;
  return static_cast<int>(syscall(SYS_openat2, at, path, &how, sizeof how));
}

std::string_view TrimSlashes(std::string_view s) {
  while (!s.empty() && s.front() == '/') s.remove_prefix(1);
  while (!s.empty() && s.back() == '/') s.remove_suffix(1);
  return s;
}

bool IsLink(int dirFd, const std::string& name) {
  struct stat st;
  return fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

// The careful walk of one chunk, component by component, with the case-insensitive fallback.
OpenedDir WalkComponents(int base, std::string_view chunk, bool lastChunk, bool forReading) {
  UniqueFd current;
  while (!chunk.empty()) {
    const size_t slash = chunk.find('/');
    std::string name(chunk.substr(0, slash));
    chunk = slash == std::string_view::npos ? std::string_view() : TrimSlashes(chunk.substr(slash));
    const bool last = lastChunk && chunk.empty();
    const int flags = DirFlags(last, forReading);
    const int at = current.Valid() ? current.Get() : base;
    int fd = openat(at, name.c_str(), flags);
    if (fd < 0 && errno == ENOENT) {
      if (auto stored = FindNoCase(at, name); stored && *stored != name) {
        name = std::move(*stored);
        fd = openat(at, name.c_str(), flags);
      } else {
        errno = ENOENT;
      }
    }
    if (fd < 0) {
      const int error = errno;
      OpenedDir failed;
      // A link is never followed: the last component is reported as one, any other fails.
      const bool link = (error == ENOTDIR || error == ELOOP) && IsLink(at, name);
      if (link && last) {
        failed.isLink = true;
      } else if (link) {
        failed.error = ELOOP;
      } else {
        failed.error = error;
      }
      return failed;
    }
    current.Reset(fd);
  }
  return OpenedDir{std::move(current)};
}

}  // namespace

OpenedDir OpenDirectory(std::string_view dir, bool forReading) {
  const bool absolute = !dir.empty() && dir.front() == '/';
  std::string_view rest = TrimSlashes(dir);
  if (rest.empty()) {
    UniqueFd fd(open(absolute ? "/" : ".", DirFlags(true, forReading)));
    return fd.Valid() ? OpenedDir{std::move(fd)} : OpenedDir{UniqueFd(), errno};
  }
  // The first piece is opened from the root or the working directory, with no descriptor of its
  // own for either.
  UniqueFd base;
  std::string chunk;
  bool first = true;
  while (!rest.empty()) {
    // Cut at a separator so that each piece is whole components; a component longer than the
    // piece is passed whole and fails as too long.
    size_t cut = rest.size();
    if (cut > kChunk) {
      cut = rest.rfind('/', kChunk);
      if (cut == std::string_view::npos || cut == 0) cut = rest.find('/');
    }
    const std::string_view piece = rest.substr(0, cut);
    rest = cut >= rest.size() ? std::string_view() : TrimSlashes(rest.substr(cut));
    const bool lastChunk = rest.empty();
    // The kernel resolves the whole piece at once when every name in it is exact and none is a
    // link; else the careful walk takes over for this piece.
    chunk.clear();
    if (first && absolute) chunk.push_back('/');
    first = false;
    chunk.append(piece);
    const int at = base.Valid() ? base.Get() : AT_FDCWD;
    const int fd = OpenNoLinks(at, chunk.c_str(), DirFlags(lastChunk, forReading));
    if (fd >= 0) {
      base.Reset(fd);
      continue;
    }
    if (!base.Valid()) {
      base.Reset(open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
      if (!base.Valid()) return OpenedDir{UniqueFd(), errno};
    }
    OpenedDir walked = WalkComponents(base.Get(), piece, lastChunk, forReading);
    if (!walked.fd.Valid()) return walked;
    base = std::move(walked.fd);
  }
  return OpenedDir{std::move(base)};
}

OpenedDir OpenDirectoryBelow(int base, std::string_view relative, bool forReading) {
  relative = TrimSlashes(relative);
  if (relative.empty()) return OpenedDir{UniqueFd(), ENOENT};
  return WalkComponents(base, relative, true, forReading);
}

std::optional<std::string> FindNoCase(int dirFd, std::string_view name, bool readable) {
  if (!HasAsciiLetter(name)) return std::nullopt;
  UniqueFd reopened;
  if (!readable) {
    reopened.Reset(openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!reopened.Valid()) return std::nullopt;
  }
  std::optional<std::string> best;
  bool exact = false;
  ForEachEntry(readable ? dirFd : reopened.Get(),
               [&](std::string_view entry, unsigned char, std::uint64_t) {
                 if (entry.size() != name.size() || !EqualsNoCase(entry, name)) return true;
                 if (entry == name) {
                   exact = true;
                   return false;
                 }
                 if (!best || NameLess(entry, *best)) best.emplace(entry);
                 return true;
               });
  if (exact) return std::string(name);
  return best;
}

std::string ResolveFolder(const std::string& dir) {
  if (dir.empty() || dir.find('\0') != std::string::npos) return dir;
  char* real = realpath(dir.c_str(), nullptr);
  if (real == nullptr) return dir;
  std::string resolved(real);
  free(real);
  if (resolved.back() != '/') resolved.push_back('/');
  return resolved;
}

ResolvedEntry ResolveEntry(const std::string& path) {
  if (path.find('\0') != std::string::npos) ThrowError(EINVAL, path);
  const PathParts parts = SplitLast(path);
  if (parts.last.empty()) ThrowError(EISDIR, path);
  OpenedDir dir = OpenDirectory(parts.dir, false);
  if (dir.isLink) ThrowError(ELOOP, path);
  if (!dir.fd.Valid()) ThrowError(dir.error, path, dir.error == ENOENT);
  ResolvedEntry entry;
  entry.dir = std::move(dir.fd);
  entry.name.assign(parts.last);
  if (os::fstatat(entry.dir.Get(), entry.name.c_str(), &entry.st, AT_SYMLINK_NOFOLLOW) == 0) {
    entry.exists = true;
    return entry;
  }
  if (errno != ENOENT) ThrowLastError(path);
  if (auto stored = FindNoCase(entry.dir.Get(), entry.name); stored && *stored != entry.name) {
    if (fstatat(entry.dir.Get(), stored->c_str(), &entry.st, AT_SYMLINK_NOFOLLOW) == 0) {
      entry.name = std::move(*stored);
      entry.exists = true;
    }
  }
  return entry;
}

}  // namespace sw::linuxfs
