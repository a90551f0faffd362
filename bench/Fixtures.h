#pragma once

#include <cstddef>
#include <string>

namespace sw::bench {

// Builds `dirs` directories below `root` (which must exist) in three levels: ten folders, each
// holding sub-folders of about a hundred leaf folders. `profiles` of the leaves, spread evenly,
// are profiles (prefs.js, cookies.txt, bookmarks.htm); every other leaf holds `filesPerLeaf`
// small files. Returns the number of directories made.
size_t MakeSearchTree(const std::string& root, size_t dirs, size_t profiles, size_t filesPerLeaf);

// A chain of `levels` directories named `name` below `root` (which must exist), with a profile
// (as MakeSearchTree makes them) at its bottom when `profile` says so. Made through descriptors,
// one level at a time: its paths pass PATH_MAX and its depth any recursion.
void MakeChain(const std::string& root, const std::string& name, size_t levels, bool profile);
// Removes such a chain below `root`, with whatever files its directories hold, the same way.
void RemoveChain(const std::string& root, const std::string& name);

// A chain named `name` below work/chain-NAME and, as deep, one named with as many letters 'd'
// below its own root: the ordinary chain a chain named like what is searched is compared with.
// Its paths are as long, so only the names differ. Each has a profile at its bottom.
struct ChainPair {
  std::string name, plainName;
  std::string root, plainRoot;
};
ChainPair MakeChainPair(const std::string& work, const std::string& name, size_t levels);
void RemoveChainPair(const ChainPair& chains);

// `dirs` directories side by side in `root` (which must exist), a profile in the last of them:
// the tree a chain of as many directories is compared with. Returns the number made.
size_t MakeFlatTree(const std::string& root, size_t dirs);

// Writes a preference file of about `bytes` bytes (CR LF lines) in which `historyLines` URL-history
// lines are spread evenly among other preference lines.
void WritePrefs(const std::string& path, size_t bytes, size_t historyLines);

// Makes `dir` (and its parents) and fills it with `files` files named as a browser names its cache
// files: of `bytesEach` bytes, or with 0 of the sizes a browser's cache holds (1 KB to 64 KB,
// mostly small, a few up to 1 MB; about 10 KB on average).
void FillCache(const std::string& dir, size_t files, size_t bytesEach);

void CopyFile(const std::string& from, const std::string& to);
void MakeDirs(const std::string& path);
void RemoveTree(const std::string& path);
// Puts everything written to the file system of `path` on disk, so that the next measurement does
// not pay for the writes of the previous one.
void SyncFileSystem(const std::string& path);

// Entries of a directory other than "." and "..".
size_t CountEntries(const std::string& dir);

}  // namespace sw::bench
