#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "app/Main.h"
#include "app/TopLevel.h"
#include "netscape/PathList.h"
#include "netscape/clsFindFile.h"
#include "platform/Path.h"
#include "platform/RunTimeError.h"
#include "platform/common/NameRules.h"

namespace sw {
namespace {

// Continue-on-error: runs one step of the search; a failure abandons that step only and is
// remembered, a later failure replacing an earlier one.
template <typename Step>
void RunStep(std::optional<RunTimeError>& lastFailure, Step&& step) {
  try {
    step();
  } catch (const std::exception&) {
    lastFailure = CurrentFailure();
  }
}

// The directories that chains entered, till the search comes to each on its own turn. A chain's
// directories lie each below the one before, so a chain is held as its deepest path, and each of
// its directories as where that path ends: a chain 100,000 deep costs its path once, not the
// square of its depth.
class EnteredDirs {
 public:
  bool Empty() const { return byLength_.empty(); }

  // The next chain begins; its directories come each below the one before.
  void BeginChain() { chains_.push_back(Chain{}); }
  void Add(const std::string& dir) {
    Chain& chain = chains_.back();
    chain.path.append(dir, chain.path.size());
    ++chain.left;
    byLength_.emplace(dir.size(), chains_.size() - 1);
  }

  // Whether a chain entered `dir`; each directory is told once, on its own turn.
  bool Take(const std::string& dir) {
    const auto [first, last] = byLength_.equal_range(dir.size());
    for (auto it = first; it != last; ++it) {
      Chain& chain = chains_[it->second];
      if (chain.path.compare(0, dir.size(), dir) != 0) continue;
      byLength_.erase(it);
      if (--chain.left == 0) std::string().swap(chain.path);
      return true;
    }
    return false;
  }

 private:
  struct Chain {
    std::string path;  // of its deepest directory
    size_t left = 0;   // its directories not told yet
  };
  std::vector<Chain> chains_;
  std::unordered_multimap<size_t, size_t> byLength_;  // a directory's length, its chain
};

// Looks into P for `name` the way a walk for that name does: a directory of that name is entered
// and looked into in turn, and the first entry that is not a directory ends the chain as the file
// found. Directories entered are noted in `entered`: a chain that reaches one of them was walked
// before, so its walk is not repeated (and a deep chain of such names costs its length, not its
// square). P is changed as the chain goes. `unchanged`: the bytes of P as the platform's search
// was last started for them, kept so.
void FollowChain(IFindApi& find, IUi& ui, std::string& P, const std::string& name,
                 std::vector<std::string>& files, EnteredDirs& entered, size_t& unchanged) {
  clsFindFile finder(find, ui);
  bool begun = false;
  finder.mblnSuppressAllErrors = true;  // a directory that cannot be looked into holds nothing
  for (;;) {
    const size_t dirLength = P.size();
    const std::string N = finder.Find(P.append(name), false, unchanged);
    unchanged = dirLength;
    P.resize(dirLength);
    if (N.empty()) return;
    if (!finder.IsDirectory()) {
      files.push_back(P + N);
      return;
    }
    if (!WalkEnters(N, true)) return;
    P.append(N).push_back(kPathSep);
    if (!begun) entered.BeginChain();
    begun = true;
    entered.Add(P);
  }
}

// The walk of FindFilesRecursive, with its state on a stack of its own rather than the machine's,
// so that a tree of any depth is walked: each level keeps the entries of its listing still to take
// (their names, one buffer for all levels) and where the path ends at it; the path itself is held
// once, grown by a name on the way down and cut back on the way up. A listing is taken whole
// before the walk goes below it, which is what the finder gives either way, and the finder is
// closed meanwhile, so that no level holds a search open.
class TreeWalk {
 public:
  TreeWalk(IFindApi& find, IUi& ui, const std::string& strPattern,
           std::vector<std::string>* astrFiles, PathList* astrDirs, bool blnCollectDirs)
      : finder_(find, ui),
        strPattern_(strPattern),
        astrFiles_(astrFiles),
        astrDirs_(astrDirs),
        blnCollectDirs_(blnCollectDirs) {
    finder_.mblnSuppressAllErrors = true;  // a directory that cannot be listed contributes nothing
  }

  void Run(std::string D) {
    if (D.empty() || D.back() != kPathSep) D += kPathSep;
    D_ = std::move(D);
    List();
    while (!levels_.empty()) {
      Level& level = levels_.back();
      if (level.next == level.end) {
        Leave();
        continue;
      }
      const Entry entry = entries_[level.next++];
      const std::string_view N(names_.data() + entry.offset, entry.length);
      if (!entry.directory) {
        astrFiles_->push_back(D_ + std::string(N));
        continue;
      }
      const size_t parentLength = D_.size();
      D_.append(N).push_back(kPathSep);
      if (blnCollectDirs_) {
        // After the walk's first, the directory before in its order lies below the same parent.
        astrDirs_->push_back(D_, recorded_ ? parentLength : 0);
        recorded_ = true;
      }
      List();
    }
  }

 private:
  struct Entry {
    std::uint32_t offset;  // in names_
    std::uint32_t length;
    bool directory;
  };
  struct Level {
    size_t dirLength;  // of D_ at this level
    size_t namesMark;  // names_ before this level's listing
    size_t begin;      // this level's entries in entries_
    size_t next;
    size_t end;
  };

  // Lists D_ and makes it the deepest level, keeping of its entries those the walk takes.
  void List() {
    const size_t dirLength = D_.size();
    Level level{dirLength, names_.size(), entries_.size(), entries_.size(), 0};
    // The pattern follows D in D's own buffer for the search: no string is made for it.
    // Of a deep path, the platform looks only at what changed since the walk's last listing.
    std::string N = finder_.Find(D_.append(strPattern_), false, unchanged_);
    unchanged_ = dirLength;
    D_.resize(dirLength);
    for (; !N.empty(); N = finder_.FindNext()) {
      const bool directory = finder_.IsDirectory();
      if (directory) {
        if (!WalkEnters(N, directory)) continue;
      } else if (blnCollectDirs_ || astrFiles_ == nullptr) {
        continue;
      }
      entries_.push_back(Entry{static_cast<std::uint32_t>(names_.size()),
                               static_cast<std::uint32_t>(N.size()), directory});
      names_.append(N);
    }
    level.end = entries_.size();
    levels_.push_back(level);
  }

  // The walk is done below the deepest level: back to the one above.
  void Leave() {
    entries_.resize(levels_.back().begin);
    names_.resize(levels_.back().namesMark);
    levels_.pop_back();
    if (!levels_.empty()) D_.resize(levels_.back().dirLength);
    unchanged_ = std::min(unchanged_, D_.size());
  }

  clsFindFile finder_;
  const std::string& strPattern_;
  std::vector<std::string>* const astrFiles_;
  PathList* const astrDirs_;
  const bool blnCollectDirs_;
  std::string D_;  // the directory the walk is in, ending with the separator
  bool recorded_ = false;
  size_t unchanged_ = 0;  // bytes of D_ as the finder was last asked for them
  std::vector<Level> levels_;
  std::vector<Entry> entries_;
  std::string names_;
};

}  // namespace

void Main::FindFilesRecursive(std::string strStartDir, const std::string& strPattern,
                              std::vector<std::string>* astrFiles, PathList* astrDirs,
                              bool blnCollectDirs) {
  TreeWalk(svc_.find, svc_.ui, strPattern, astrFiles, astrDirs, blnCollectDirs)
      .Run(std::move(strStartDir));
}

void Main::FindProfileFiles(const std::string& strFileName) {
  std::optional<RunTimeError> lastFailure;
  PathList dirs;  // every directory below the root: long, so kept small
  std::vector<std::string> files;

  RunStep(lastFailure, [&] { svc_.form.SetCaption("Searching..."); });
  RunStep(lastFailure, [&] { svc_.ui.SetBusyCursor(true); });

  {
    // Phase 1 lists every directory below the root; phase 2 looks into each of them, so the root
    // itself is walked but never searched. Within the scope, phase 2 may be answered from the
    // listings that phase 1 took, so each directory is read once. A directory that bears the
    // searched name is looked into from its parent, so on its own turn it has been already.
    const ListingScope scope(svc_.find);
    RunStep(lastFailure, [&] { FindFilesRecursive(mstrNetscapeDir, "*.*", nullptr, &dirs, true); });
    EnteredDirs entered;
    // The chain grows the list's own buffer for the path, and gives it back as it was.
    size_t unchanged = 0;  // bytes of P as the finder was last asked for them
    dirs.ForEachShared([&](std::string& P, size_t shared) {
      unchanged = std::min(unchanged, shared);
      RunStep(lastFailure, [&] { svc_.form.SetCaption(P); });
      if (!entered.Empty() && entered.Take(P)) return;
      const size_t length = P.size();
      RunStep(lastFailure, [&] {
        FollowChain(svc_.find, svc_.ui, P, strFileName, files, entered, unchanged);
      });
      P.resize(length);
      unchanged = std::min(unchanged, length);
    });
  }

  bool filled = false;
  if (!files.empty()) {
    RunStep(lastFailure, [&] {
      // Names match without regard to case only, so a found name has the searched name's length.
      const size_t nameLength = strFileName.size();
      // A tree that changes during the search may bring a file into two chains. Each file is kept
      // once, where it was found first: treated twice, a profile would lose its old preferences
      // (the second rewrite replaces the backup with the rewritten file).
      std::unordered_set<std::string_view> seen;
      std::vector<std::string> foundFiles, profileDirs;
      for (const std::string& F : files) {
        if (!seen.insert(F).second) continue;
        foundFiles.push_back(F);
        profileDirs.push_back(F.substr(0, F.size() - std::min(F.size(), nameLength)));
      }
      mastrFoundFiles = std::move(foundFiles);
      mastrProfileDirs = std::move(profileDirs);
      filled = true;
    });
  }
  // Nothing found (or the lists could not be filled): the lists keep what the previous search
  // left, and the flag keeps the callers from acting on them.
  if (!filled) mblnNoneFound = true;

  RunStep(lastFailure, [&] { svc_.form.SetCaption(kSearchDoneCaption); });
  RunStep(lastFailure, [&] { svc_.ui.SetBusyCursor(false); });
  if (lastFailure) {
    svc_.ui.ShowMessage(lastFailure->Description(), mb::kWarning, lastFailure->Source());
  }
}

}  // namespace sw
