#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FindApi.h"
#include "platform/common/readahead/ReadAhead.h"

// The read-ahead over a tree held in memory, walked as the profile search walks: the walk sees
// the listings of its own reading, in its order, and each directory is read once, whatever it
// enters that was not predicted (on Windows, a folder that is a link).
namespace sw::test {
namespace {

struct Entry {
  std::string name;
  bool directory;  // predicted: the walk enters it
  bool entered;    // the walk enters it all the same
};

struct Tree {
  std::map<std::string, std::vector<Entry>> listings;  // by path, ending with '/'
  std::mutex mutex;
  std::map<std::string, int> reads;  // by the readers and by the walk

  void Count(const std::string& path) {
    const std::lock_guard<std::mutex> lock(mutex);
    ++reads[path];
  }
};

struct MemorySystem {
  Tree* tree;

  struct Folder {
    std::string path;
  };
  struct Names {
    std::vector<Entry> entries;
    bool operator==(const Names& o) const {
      if (entries.size() != o.entries.size()) return false;
      for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].name != o.entries[i].name) return false;
      }
      return true;
    }
  };
  static constexpr char kSeparator = '/';
  static constexpr bool kAllocatesPerThread = true;  // what a reader allocated goes back to it
  static size_t Count(const Names& names) { return names.entries.size(); }
  static std::string_view Name(const Names& names, size_t i) { return names.entries[i].name; }
  static std::uint32_t Attributes(const Names& names, size_t i) {
    return names.entries[i].directory ? attr::kDirectory : 0;
  }
  bool Read(const Folder& parent, std::string_view name, Names& out,
            std::unique_ptr<Folder>& opened) const {
    const std::string path = parent.path + std::string(name) + "/";
    const auto listing = tree->listings.find(path);
    if (listing == tree->listings.end()) return false;
    tree->Count(path);
    out.entries = listing->second;
    opened = std::make_unique<Folder>(Folder{path});
    return true;
  }
  long MaxHeld() const { return 64; }
  unsigned Processors() const { return 2; }
  void WorkerStarts() const {}
  bool CountsDiskReads() const { return false; }
  long DiskReads() const { return 0; }
};

using MemoryReadAhead = ReadAhead<MemorySystem>;

// The walk: each directory listed whole, then every entry it enters, in listing order.
void Walk(Tree* tree, MemoryReadAhead* ahead, const std::string& dir,
          std::vector<std::pair<std::string, MemorySystem::Names>>& seen) {
  MemorySystem::Names names;
  std::shared_ptr<MemorySystem::Folder> folder;
  if (ahead == nullptr || !ahead->Take(dir, names, folder)) {
    const auto listing = tree->listings.find(dir);
    if (listing != tree->listings.end()) {
      tree->Count(dir);
      names.entries = listing->second;
    }
    if (ahead != nullptr) {
      ahead->Offer(dir, names, [&] {
        return std::make_unique<MemorySystem::Folder>(MemorySystem::Folder{dir});
      });
    }
  }
  seen.emplace_back(dir, names);
  for (const Entry& entry : names.entries) {
    if (entry.directory || entry.entered) Walk(tree, ahead, dir + entry.name + "/", seen);
  }
}

// Below /r/: a wide directory whose folders alternate with ones the walk enters unpredicted
// (they list nothing, as a link does), a deep line, and ordinary parts.
void Build(Tree& t) {
  auto& root = t.listings["/r/"];
  for (int i = 0; i < 300; ++i) {
    std::string name = "w";  // appended: GCC 12 at -O3 warns about "w" + (-Wrestrict)
    name += std::to_string(1000 + i);
    root.push_back({name, i % 2 == 0, i % 2 == 1});
    if (i % 2 == 0) {
      auto& sub = t.listings["/r/" + name + "/"];
      sub.push_back({"file.txt", false, false});
      if (i % 10 == 0) {
        sub.push_back({"in", true, false});
        t.listings["/r/" + name + "/in/"] = {{"prefs.js", false, false}};
      }
    }
  }
  std::string deep = "/r/";
  root.push_back({"deep", true, false});
  for (int i = 0; i < 50; ++i) {
    deep += i == 0 ? "deep/" : "d/";
    t.listings[deep] = {{"d", true, false}, {"x", false, false}};
  }
  t.listings[deep + "d/"] = {};
}

TEST(ReadAheadOrder, TheWalkSeesItsOwnListingsAndEachDirectoryIsReadOnce) {
  Tree t;
  Build(t);
  const MemorySystem system{&t};
  std::vector<std::pair<std::string, MemorySystem::Names>> alone;
  Walk(&t, nullptr, "/r/", alone);
  for (const unsigned threads : {1u, 4u, 16u}) {
    t.reads.clear();
    std::vector<std::pair<std::string, MemorySystem::Names>> seen;
    {
      MemoryReadAhead ahead(system, threads);
      Walk(&t, &ahead, "/r/", seen);
    }
    EXPECT_EQ(seen, alone) << threads << " readers";
    for (const auto& [path, count] : t.reads) {
      EXPECT_EQ(count, 1) << path << " with " << threads << " readers";
    }
    EXPECT_EQ(t.reads.size(), t.listings.size()) << threads << " readers";
  }
}

}  // namespace
}  // namespace sw::test
