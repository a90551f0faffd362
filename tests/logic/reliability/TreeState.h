#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/TempTree.h"  // RemoveTree

struct stat;

namespace sw::test {

// What a test knows of one directory entry; a link is the link itself, never its target.
struct EntryState {
  char type = '?';         // f file, d directory, l link, p FIFO, s socket, c/b device
  unsigned mode = 0;       // permission bits
  std::uint64_t size = 0;  // regular files and links
  std::uint64_t hash = 0;  // ContentHash of a regular file's bytes, when they were read
  std::string link;        // a link's target
  std::int64_t mtimeNs = 0;

  bool operator==(const EntryState&) const = default;
};

// Entries by their path relative to the top ("" for the top itself, else "a/b").
using TreeState = std::map<std::string, EntryState>;

// Says yes or no to an entry's name; an empty filter says yes to all.
using NameFilter = std::function<bool(std::string_view)>;

// The top and the entries below it whose names `only` takes, read through descriptors one level
// at a time, so that any depth and path length works. The bytes of regular files are hashed when
// `hashName` takes the file's name.
TreeState ReadTreeState(const std::string& top, const NameFilter& hashName = {},
                        const NameFilter& only = {});

// Calls `visit` for every entry below `top` whose name `only` takes, in pre-order, with a
// descriptor of the directory that holds it, its name, its path relative to the top and its status
// (links not followed). Every directory is entered, after its visit, so a visit may make one
// readable first.
using EntryVisitor = std::function<void(int dirFd, const std::string& name, const std::string& path,
                                        const struct stat& status)>;
void WalkTree(const std::string& top, const EntryVisitor& visit, const NameFilter& only = {});

// The names in a directory, "." and ".." left out.
std::vector<std::string> EntryNames(const std::string& dir);

// The entries added, removed or changed between two states, one a line; empty when none.
std::string TreeDifferences(const TreeState& before, const TreeState& after);

// A 64-bit hash of bytes (FNV-1a over 8-byte words), for telling contents apart; the hash of a
// file read in pieces is the hash of its whole content when every piece but the last is a
// multiple of 8 bytes long.
std::uint64_t ContentHash(std::string_view bytes, std::uint64_t hash = 14695981039346656037ull);

// True when two names are equal but for ASCII case.
bool SameNameNoCase(std::string_view a, std::string_view b);

}  // namespace sw::test
