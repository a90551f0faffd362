#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/MainTestAccess.h"
#include "support/Rig.h"
#include "support/TempTree.h"

namespace sw::test {

using Paths = std::vector<std::string>;

class ProfileSearchTest : public ::testing::Test {
 protected:
  // Runs the search below the tree's root, as the handlers do after their prompt.
  void Search(const std::string& fileName) {
    MainTestAccess::NetscapeDir(rig.main) = R;
    MainTestAccess::NoneFound(rig.main) = false;
    MainTestAccess::FindProfileFiles(rig.main, fileName);
  }
  // Phase 1 of the search: every directory below the root, in the list the search keeps them in.
  Paths Directories() {
    PathList list;
    MainTestAccess::FindFilesRecursive(rig.main, R, "*.*", nullptr, &list, true);
    Paths dirs;
    list.ForEach([&](const std::string& dir) { dirs.push_back(dir); });
    return dirs;
  }

  // A path below the root, written with '/', as the program holds it.
  std::string At(const std::string& relative) const { return R + NativePath(relative); }

  TempTree tree;
  const std::string R = tree.Dir();
  Rig rig;
};

}  // namespace sw::test
