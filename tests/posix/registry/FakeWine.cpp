#include "posix/registry/FakeWine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include "platform/wine/WineServer.h"

namespace sw::test {
namespace {

// The stdio links are read before the braces, where stdout is redirected to the record. $$ stays
// the script's own process id inside $(...), so the links show the script's descriptors and not
// the substitution's pipe. The sleep delays the record, so a caller that does not wait for the
// script is likely to find none.
const char* const kScriptBody = R"(PATH=/usr/bin:/bin
in=$(readlink /proc/$$/fd/0); out=$(readlink /proc/$$/fd/1); err=$(readlink /proc/$$/fd/2)
inherited=no; [ -e /proc/$$/fd/$fd ] && inherited=yes
sleep 0.1
{
  for a in "$@"; do printf 'arg=%s\n' "$a"; done
  printf 'WINEPREFIX=%s\nWINEDEBUG=%s\n' "$WINEPREFIX" "$WINEDEBUG"
  printf 'stdio=%s %s %s\ninherited=%s\n' "$in" "$out" "$err" "$inherited"
} > "$record"
exit $code
)";

}  // namespace

FakeWine::FakeWine(const TempTree& tree, int exitCode)
    : tree_(tree), tmpdir_("TMPDIR", tree.Root().string() + "/tmp") {
  // -1 marks a descriptor that was not opened, so the destructor closes only real ones.
  if (pipe(pipe_) != 0) pipe_[0] = pipe_[1] = -1;
  tree.File("bin/wine", "#!/bin/sh\nfd=" + std::to_string(pipe_[1]) + "; record='" +
                            tree.Root().string() + "/record'; code=" + std::to_string(exitCode) +
                            "\n" + kScriptBody);
  chmod(Program().c_str(), 0755);
  tree.File("share/wine/wine.inf", "[Version]\n");
  const utimbuf times{kInfTime, kInfTime};
  // Has to follow the writing of the file, which would reset its time. The value equals
  // MakePrefix's default stamp, so such a prefix matches this wine.inf.
  utime(tree.Path("share/wine/wine.inf").c_str(), &times);
  tree.Mkdir("tmp");
}

FakeWine::~FakeWine() {
  // Closing the descriptor also releases the lock taken through it.
  if (lock_ >= 0) close(lock_);
  if (pipe_[0] >= 0) close(pipe_[0]);
  if (pipe_[1] >= 0) close(pipe_[1]);
}

void FakeWine::MakePrefix(const std::string& userReg, const std::string& stamp) const {
  tree_.File("prefix/user.reg", userReg);
  tree_.File("prefix/system.reg", "WINE REGISTRY Version 2\n");
  tree_.File("prefix/userdef.reg", "WINE REGISTRY Version 2\n");
  tree_.File("prefix/.update-timestamp", stamp);
  tree_.Mkdir("prefix/drive_c");
}

void FakeWine::Server(bool held) {
  // The name Debian's Wine keeps in the prefix; the server directory is below $TMPDIR.
  tree_.File("prefix/wineserver", "wine-fake01");
  chmod(tree_.Path("prefix/wineserver").c_str(), 0400);
  // The path comes from wine::ServerDirs, so the lock lies where the platform code itself computes
  // it.
  const std::string dir = wine::ServerDirs(Prefix()).front();
  std::filesystem::create_directories(dir);
  chmod((dir + "/..").c_str(), 0700);
  chmod(dir.c_str(), 0700);
  lock_ = open((dir + "/lock").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
  if (held && lock_ >= 0) {
    // Zeroed because F_OFD_SETLK requires l_pid to be 0; l_start is 0 too, so the lock covers just
    // the file's first byte.
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_len = 1;
    // Owned by this descriptor, not by the process: a probe that opens and closes the file in
    // this same process must not drop it (as it would drop a process-owned lock).
    fcntl(lock_, F_OFD_SETLK, &lock);
  }
}

std::string FakeWine::Record() const {
  return tree_.Exists("record") ? tree_.Read("record") : std::string();
}

std::string FakeWine::ExpectedRecord(const std::string& key) const {
  return "arg=reg\narg=delete\narg=HKEY_CURRENT_USER\\" + key + "\narg=/f\n" +
         "WINEPREFIX=" + Prefix() + "\nWINEDEBUG=-all\n" +
         "stdio=/dev/null /dev/null /dev/null\ninherited=no\n";
}

}  // namespace sw::test
