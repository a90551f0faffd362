#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "app/Main.h"
#include "app/TopLevel.h"
#include "netscape/PathList.h"
#include "netscape/clsFindFile.h"
#include "platform/Path.h"
#include "platform/RunTimeError.h"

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

// A copy of `s` with room for `room` more bytes, so that a pattern can follow it in place.
std::string WithRoom(const std::string& s, size_t room) {
  std::string copy;
  copy.reserve(s.size() + room + 1);
  copy.assign(s);
  return copy;
}

// Looks into P for `name` the way a walk for that name does: a directory of that name is entered
// and looked into in turn, and the first entry that is not a directory ends the chain as the file
// found. Directories entered are noted in `entered`: a chain that reaches one of them was walked
// before, so its walk is not repeated (and a deep chain of such names costs its length, not its
// square). P is changed as the chain goes.
void FollowChain(IFindApi& find, IUi& ui, std::string& P, const std::string& name,
                 std::vector<std::string>& files, std::unordered_set<std::string>& entered) {
  clsFindFile finder(find, ui);
  finder.mblnSuppressAllErrors = true;  // a directory that cannot be looked into holds nothing
  for (;;) {
    const size_t dirLength = P.size();
    const std::string N = finder.Find(P.append(name), false);
    P.resize(dirLength);
    if (N.empty()) return;
    if (!finder.IsDirectory()) {
      files.push_back(P + N);
      return;
    }
    if (N.front() == '.') return;
    P.append(N).push_back(kPathSep);
    entered.insert(P);
  }
}

// The walk of FindFilesRecursive.
void WalkTree(IFindApi& find, IUi& ui, std::string strStartDir, const std::string& strPattern,
              std::vector<std::string>* astrFiles, PathList* astrDirs, bool blnCollectDirs) {
  if (strStartDir.empty() || strStartDir.back() != kPathSep) strStartDir += kPathSep;

  // One finder per level: this level's listing stays open while a subdirectory is walked.
  clsFindFile finder(find, ui);
  finder.mblnSuppressAllErrors = true;  // a directory that cannot be listed contributes nothing
  // The pattern follows D in D's own buffer for the search: no string is made for it.
  const size_t dirLength = strStartDir.size();
  std::string N = finder.Find(strStartDir.append(strPattern), false);
  strStartDir.resize(dirLength);
  const std::string& D = strStartDir;
  for (; !N.empty(); N = finder.FindNext()) {
    if (finder.IsDirectory()) {
      // ".", ".." and every other directory whose name starts with a full stop stay out.
      if (N.front() == '.') continue;
      std::string sub = WithRoom(D, N.size() + 1 + strPattern.size());
      sub.append(N).push_back(kPathSep);
      if (blnCollectDirs) astrDirs->push_back(sub);
      WalkTree(find, ui, std::move(sub), strPattern, astrFiles, astrDirs, blnCollectDirs);
    } else if (!blnCollectDirs && astrFiles != nullptr) {
      astrFiles->push_back(D + N);
    }
  }
}

}  // namespace

void Main::FindFilesRecursive(std::string strStartDir, const std::string& strPattern,
                              std::vector<std::string>* astrFiles, PathList* astrDirs,
                              bool blnCollectDirs) {
  WalkTree(svc_.find, svc_.ui, std::move(strStartDir), strPattern, astrFiles, astrDirs,
           blnCollectDirs);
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
    std::unordered_set<std::string> entered;
    std::string chain;  // one buffer for every directory's chain, so that none is allocated
    dirs.ForEach([&](const std::string& P) {
      RunStep(lastFailure, [&] { svc_.form.SetCaption(P); });
      if (!entered.empty() && entered.count(P) != 0) return;
      RunStep(lastFailure, [&] {
        chain.assign(P);
        FollowChain(svc_.find, svc_.ui, chain, strFileName, files, entered);
      });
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
