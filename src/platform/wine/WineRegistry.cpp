#include "platform/wine/WineRegistry.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/common/KeyPath.h"
#include "platform/wine/RegFile.h"
#include "platform/wine/Spawn.h"
#include "platform/wine/UserReg.h"
#include "platform/wine/WinePrefix.h"
#include "platform/wine/WineServer.h"

namespace sw {
namespace {

// The Windows error codes a refused deletion returns.
constexpr long kErrorFileNotFound = 2;
constexpr long kErrorPathNotFound = 3;
constexpr long kErrorAccessDenied = 5;
constexpr long kErrorInvalidHandle = 6;
constexpr long kErrorInvalidParameter = 87;

constexpr const char* kUserReg = "user.reg";

bool IsRegularFile(int dirFd, const char* name) {
  struct stat st;
  return fstatat(dirFd, name, &st, 0) == 0 && S_ISREG(st.st_mode);
}

// Whether the running user owns the open directory: Wine is started only in a prefix of one's own
// (root included), never as the tool of another user's folder.
bool OwnedByMe(int dirFd) {
  struct stat st;
  return fstat(dirFd, &st) == 0 && st.st_uid == geteuid();
}

long DeleteThroughWine(const std::string& wine, const std::string& prefix,
                       const std::string& subKey, const WineRegistry::Feedback& feedback,
                       std::chrono::milliseconds limit) {
  if (feedback.busy) feedback.busy(true);
  const int status =
      wine::RunAndWait({wine, "reg", "delete", "HKEY_CURRENT_USER\\" + subKey, "/f"},
                       {"WINEPREFIX=" + prefix, "WINEDEBUG=-all"}, feedback.progress, limit);
  if (feedback.busy) feedback.busy(false);
  return status == 0 ? 0 : kErrorAccessDenied;
}

// The read, the temporary file and the rename all act in the one directory held by prefixFd.
long DeleteInFile(int prefixFd, const std::string& subKey) {
  const std::optional<wine::FileContent> file = wine::ReadRegularFile(prefixFd, kUserReg);
  if (!file) return kErrorAccessDenied;
  const std::optional<std::string> edited = wine::RemoveKey(file->bytes, subKey);
  if (!edited) return kErrorFileNotFound;
  return wine::ReplaceFile(prefixFd, kUserReg, *edited, *file) ? 0 : kErrorAccessDenied;
}

}  // namespace

WineRegistry::WineRegistry(std::string prefix, std::optional<std::string> wineProgram,
                           Feedback feedback, std::chrono::milliseconds wineLimit)
    : prefix_(std::move(prefix)),
      wine_(std::move(wineProgram)),
      feedback_(std::move(feedback)),
      wineLimit_(wineLimit) {}

long WineRegistry::DeleteKey(RegRoot root, const std::string& subKey) {
  if (root != kHkeyCurrentUser) return kErrorInvalidHandle;
  if (!IsKeyPath(subKey)) return kErrorInvalidParameter;

  const std::optional<std::string> prefix = wine::PrefixDir(prefix_);
  if (!prefix) return kErrorPathNotFound;
  // Opened once: the links of the path are followed now, and a folder swapped for a link to
  // another prefix meanwhile changes nothing of what follows.
  const linuxfs::UniqueFd dir = wine::OpenPrefix(*prefix);
  if (!dir.Valid()) return kErrorPathNotFound;
  if (!IsRegularFile(dir.Get(), kUserReg)) return kErrorFileNotFound;

  // Without a wineserver nothing holds the registry: user.reg is what Wine reads next, and
  // starting Wine would only cost seconds and could build or update the prefix.
  if (!wine::WineServerRunning(dir.Get())) return DeleteInFile(dir.Get(), subKey);
  // The running server would write its own copy over an edited user.reg when it exits: only Wine
  // can delete the key now, and only where starting it leaves the prefix as it is.
  const std::string wine = wine_ ? *wine_ : wine::FindOnPath("wine");
  if (wine.empty() || !OwnedByMe(dir.Get()) || !wine::PrefixMade(dir.Get()) ||
      !wine::PrefixUpToDate(dir.Get(), wine)) {
    return kErrorAccessDenied;
  }
  return DeleteThroughWine(wine, *prefix, subKey, feedback_, wineLimit_);
}

}  // namespace sw
