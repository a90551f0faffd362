#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/NameList.h"
#include "platform/linux/UniqueFd.h"

namespace sw::linuxfs {

// The entries that a path or pattern stands for. The last component is a pattern when it holds a
// wildcard (every matching entry of the directory, sorted) and a lookup otherwise (the exact entry,
// else the first that is equal but for ASCII case; at most one). The directory listed is never
// entered through a link: a link there matches nothing.
struct PathMatches {
  UniqueFd dir;       // the directory that holds the entries (valid when error is 0)
  Listing entries;    // in listing order
  long error = 0;     // else the run-time error number (76: the directory is missing)
  bool link = false;  // the directory named is a link (so it holds nothing)
};
// `sorted` false leaves a pattern's matches in the order the directory gives them, for callers
// that treat every match alike.
PathMatches MatchPath(std::string_view path, bool sorted = true);

// Adds the entry of the open directory `dirFd` that the name `wanted` (no wildcard) stands for to
// `out`: the exact name when it exists, else the first entry equal to it without regard to ASCII
// case in listing order. `listedName`, when given, is that entry as a listing of the directory
// told it (so the directory need not be read again); otherwise the directory is read for it,
// directly when `readable` says dirFd is open for reading and not read yet. What is added exists
// now, never followed. Returns 0, or the errno of a failed look.
int LookUp(int dirFd, std::string_view wanted, bool readable, const std::string* listedName,
           Listing& out);

// Adds the entries of the open directory `dirFd` that match `pattern` (which holds a wildcard) to
// `out`, sorted into listing order when `sorted` says so. Returns 0, or the errno of a failed read.
int ListMatching(int dirFd, std::string_view pattern, bool sorted, Listing& out);

// Lists as ListMatching does, sorted, with the kind of every entry known: a file system that does
// not tell it in its listing is asked entry by entry, and an entry gone since the listing is left
// out. Returns 0, or the errno of a failed read.
int ListKnown(int dirFd, std::string_view pattern, Listing& out);

// The attributes that the finder reports for an entry of the listed kind `type`, before
// EntryDetails looks at it: a directory, a link (never the directory it may point to), or neither.
std::uint32_t ListedAttributes(unsigned char type);

// The d_type of an entry, asking the file system (never following a link) when the listing did
// not say; DT_UNKNOWN when the entry is gone.
unsigned char EntryType(int dirFd, const char* name, unsigned char listedType);

}  // namespace sw::linuxfs
