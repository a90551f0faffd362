// The history button deletes the key of the user's Wine prefix and reports the outcome.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Main.h"
#include "platform/wine/WineRegistry.h"
#include "posix/registry/RegFixture.h"
#include "support/Rig.h"
#include "support/TempTree.h"
#include "support/Untouchable.h"

namespace sw::test {
namespace {

// The history button touches no file and lists no directory.
TEST(KillIEClick, DeletesTheTypedUrlsOfThePrefixThenReportsItGone) {
  TempTree tree;
  tree.File("prefix/user.reg", kUserRegWithKey);
  UntouchableFileSystem fs;
  UntouchableFindApi find;
  WineRegistry registry(tree.Root().string() + "/prefix", WineRegistry::NoWine());
  Rig rig({.fs = &fs, .find = &find, .registry = &registry});

  rig.main.cmdKillIE_Click();
  EXPECT_EQ(tree.Read("prefix/user.reg"), kUserRegWithoutKey);
  rig.main.cmdKillIE_Click();
  EXPECT_EQ(rig.log, (std::vector<Event>{DeletedMessage(), RefusedMessage()}));
}

}  // namespace
}  // namespace sw::test
