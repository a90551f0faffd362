#pragma once

#include <string>
#include <vector>

namespace sw::wine {

// The directories in which Wine's programs look for the wineserver of a prefix, most likely
// first: "<tmp>/<name>/server-<device>-<inode>", where the prefix's file "wineserver" holds
// <name> and <tmp> is $TMPDIR when it is absolute, else /tmp (Wine as Debian builds it); and
// "/tmp/.wine-<uid>/server-<device>-<inode>" (Wine as built upstream). Device, inode and uid are
// those of the prefix directory (its owner is the one whose Wine runs there), the first two in
// lower-case hexadecimal. Empty when the prefix cannot be examined.
std::vector<std::string> ServerDirs(const std::string& prefix);

// Whether a wineserver runs for the prefix. A wineserver holds a write lock on the file "lock" in
// its server directory for as long as it runs, and the kernel drops it however the server ends,
// so a lock held in one of ServerDirs is a running server; a directory or lock file left by a
// server that died is not. The lock is only tested: nothing is started, created, locked or
// connected to. A server directory or lock file that is a link, is writable by others or belongs
// to another user than the prefix's owner (who could plant one) counts as no server.
bool WineServerRunning(const std::string& prefix);
// The same for the prefix directory open as prefixFd.
bool WineServerRunning(int prefixFd);

}  // namespace sw::wine
