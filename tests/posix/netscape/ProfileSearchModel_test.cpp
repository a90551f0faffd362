// The profile search against a literal model of its two phases, over every tree of the hostile
// corpus: phase 1 walks the root for every directory, phase 2 walks each of those directories for
// the name, both by the finder alone, each entry taken in the finder's order. The search answers
// phase 2 from phase 1's listings and follows a chain of directories bearing the name once; what
// it finds must be what the model finds, each file kept once where the model met it first.
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "platform/FindApi.h"
#include "platform/Path.h"
#include "posix/reliability/HostileCase.h"
#include "support/MainTestAccess.h"
#include "support/RealPlatform.h"
#include "support/Rig.h"
#include "support/TempTree.h"

namespace sw::test {
namespace {

using Paths = std::vector<std::string>;

// The walk in its plainest form, with nothing of the program's own: the finder's records, the
// directory bit, the full stop.
void ModelWalk(IFindApi& find, std::string D, const std::string& pattern, Paths* files,
               Paths* dirs) {
  if (D.empty() || D.back() != kPathSep) D += kPathSep;
  FindData data;
  const FindHandle handle = find.FirstEntry(D + pattern, data);
  if (handle == kInvalidFindHandle) return;
  do {
    const std::string N = data.cFileName;
    if ((data.dwFileAttributes & attr::kDirectory) != 0) {
      if (N.front() == '.') continue;
      const std::string sub = D + N + kPathSep;
      if (dirs != nullptr) dirs->push_back(sub);
      ModelWalk(find, sub, pattern, files, dirs);
    } else if (files != nullptr) {
      files->push_back(D + N);
    }
  } while (find.NextEntry(handle, data));
  find.CloseSearch(handle);
}

struct Model {
  Paths dirs;
  Paths files;  // each once, where phase 2 met it first
};

Model ModelSearch(const std::string& root, const std::string& name) {
  RealFindApi find;  // no listing scope: every directory read when asked
  Model model;
  ModelWalk(find, root, "*.*", nullptr, &model.dirs);
  Paths found;
  for (const std::string& P : model.dirs) ModelWalk(find, P, name, &found, nullptr);
  std::unordered_set<std::string> seen;
  for (const std::string& F : found) {
    if (seen.insert(F).second) model.files.push_back(F);
  }
  return model;
}

class ProfileSearchModel : public ::testing::TestWithParam<HostileCase> {};

TEST_P(ProfileSearchModel, FindsWhatTheTwoPhasesFind) {
  const HostileCase& c = GetParam();
  const TempTree scratch(TempTree::Where::Memory);
  const TreeBuilder root(scratch.Dir() + "root"), outside(scratch.Dir() + "outside");
  root.Dir("");
  outside.Dir("");
  if (c.buildOnce) c.buildOnce(root);
  BuildCase(c, root, outside);
  const std::string R = root.Top() + kPathSep;

  for (const std::string name : {"prefs.js", "cookies.txt"}) {
    SCOPED_TRACE(name);
    const Model model = ModelSearch(R, name);
    Rig rig;
    PathList dirs;
    MainTestAccess::FindFilesRecursive(rig.main, R, "*.*", nullptr, &dirs, true);
    Paths searchDirs;
    dirs.ForEach([&](const std::string& dir) { searchDirs.push_back(dir); });
    EXPECT_EQ(searchDirs, model.dirs);

    MainTestAccess::NetscapeDir(rig.main) = R;
    MainTestAccess::NoneFound(rig.main) = false;
    MainTestAccess::FindProfileFiles(rig.main, name);
    EXPECT_EQ(MainTestAccess::NoneFound(rig.main), model.files.empty());
    EXPECT_EQ(rig.main.FoundFiles(), model.files);
    Paths profileDirs;
    for (const std::string& F : model.files)
      profileDirs.push_back(F.substr(0, F.size() - name.size()));
    EXPECT_EQ(rig.main.ProfileDirs(), profileDirs);
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, ProfileSearchModel, ::testing::ValuesIn(AllHostileCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace sw::test
