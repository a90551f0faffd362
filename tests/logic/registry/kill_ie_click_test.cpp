// The history button deletes the key of the user's Wine prefix and reports the outcome.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Main.h"
#include "logic/registry/RegFixture.h"
#include "platform/wine/WineRegistry.h"
#include "support/Scripted.h"
#include "support/TempTree.h"

namespace sw::test {
namespace {

// The history button touches no file and lists no directory.
struct UntouchedFileSystem : IFileSystem {
  bool PathExists(const std::string&) override { return Touched(); }
  bool AnyFileMatches(const std::string&) override { return Touched(); }
  bool DeleteFiles(const std::string&) override { return Touched(); }
  void CopyFileTo(const std::string&, const std::string&) override { Touched(); }
  void RenameFile(const std::string&, const std::string&) override { Touched(); }
  void OpenTextFile(const std::string&, OpenMode, int) override { Touched(); }
  std::string ReadTextLine(int) override {
    Touched();
    return {};
  }
  void WriteTextLine(int, const std::string&) override { Touched(); }
  bool AtEndOfFile(int) override { return Touched(); }
  void CloseTextFile(int) override { Touched(); }
  static bool Touched() {
    ADD_FAILURE() << "file service used";
    return false;
  }
};

struct UntouchedFind : IFindApi {
  FindHandle FirstEntry(const std::string&, FindData&) override {
    ADD_FAILURE() << "directory search used";
    return kInvalidFindHandle;
  }
  bool NextEntry(FindHandle, FindData&) override { return false; }
  bool EntryDetails(FindHandle, FindData&) override { return false; }
  bool CloseSearch(FindHandle) override { return false; }
  bool ToLocalFileTime(const FileTime&, FileTime&) override { return false; }
  bool ToSystemTime(const FileTime&, SystemTime&) override { return false; }
};

TEST(KillIEClick, DeletesTheTypedUrlsOfThePrefixThenReportsItGone) {
  TempTree tree;
  tree.File("prefix/user.reg", kUserRegWithKey);
  std::vector<Event> log;
  ScriptedUi ui(&log);
  UntouchedFileSystem fs;
  UntouchedFind find;
  WineRegistry registry(tree.Root().string() + "/prefix", WineRegistry::NoWine());
  FakeForm form(&log);
  FakeScreen screen;
  ScriptedDialog cdlg(&log), cdlg2(&log);
  Main main(MainServices{ui, fs, find, registry, form, screen, cdlg, cdlg2});

  main.cmdKillIE_Click();
  EXPECT_EQ(tree.Read("prefix/user.reg"), kUserRegWithoutKey);
  main.cmdKillIE_Click();
  EXPECT_EQ(log, (std::vector<Event>{DeletedMessage(), RefusedMessage()}));
}

}  // namespace
}  // namespace sw::test
