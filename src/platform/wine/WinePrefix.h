#pragma once

#include <optional>
#include <string>

#include "platform/linux/UniqueFd.h"

namespace sw::wine {

// The user's Wine prefix directory ($WINEPREFIX when set and not empty, else ~/.wine) when it is
// an existing directory; without trailing slash. A relative $WINEPREFIX gives none, as for Wine.
// Nothing is created.
std::optional<std::string> PrefixDir();
// The prefix directory chosen by the caller: chosen itself when it is an existing directory, or
// PrefixDir() when chosen is empty. Nothing is created.
std::optional<std::string> PrefixDir(const std::string& chosen);

// A DOS path such as "c:\" or "c:\Program Files" as a directory of this machine, through the
// prefix's dosdevices links, each component matched exactly first, else without regard to ASCII
// case; empty when it cannot be resolved (no prefix, no such drive or directory, "." or ".."). The
// result keeps the path's form: "c:\" gives "<prefix>/dosdevices/c:/", "c:\Program Files" gives
// "<prefix>/dosdevices/c:/Program Files".
std::string ResolveDosPath(const std::string& dosPath);

// Opens the prefix directory, following the links in its path as they are now; the directory so
// held is the one every later step acts in, whatever becomes of the path. Invalid when it cannot
// be opened.
linuxfs::UniqueFd OpenPrefix(const std::string& prefix);

// Whether Wine has made the prefix: its system.reg and user.reg are both regular files (not links).
// A folder holding only a user.reg (a backup, a copied profile) is not a prefix Wine has made.
bool PrefixMade(const std::string& prefix);
bool PrefixMade(int prefixFd);

// Whether starting a Wine program of that launcher (a path) in the prefix would leave the prefix as
// it is rather than update it first: the prefix's .update-timestamp says "disable", or holds the
// modification time (in seconds) of the wine.inf of that Wine installation, found in share/wine
// beside the launcher's bin directory (the launcher as named and with its links resolved). False
// when either cannot be read.
bool PrefixUpToDate(const std::string& prefix, const std::string& wineProgram);
bool PrefixUpToDate(int prefixFd, const std::string& wineProgram);

}  // namespace sw::wine
