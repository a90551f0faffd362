// Before the rewritten preferences take prefs.js's place, the file services check that the work
// file holds what was written; a failed step takes its PREFS.NEW back; the files replaced keep the
// spelling the folder lists. On every system the tests run on.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "logic/reliability/FaultyFileSystem.h"
#include "platform/RunTimeError.h"
#include "support/Rig.h"
#include "support/TempTree.h"

namespace sw::test {
namespace {

const std::string kOriginal =
    "user_pref(\"browser.url_history.URL_1\", \"http://a.example/\");\r\n"
    "user_pref(\"other\", 1);\r\n";
const std::string kRewritten =
    "user_pref(\"browser.url_history.URL_1\", \"\");\r\n"
    "user_pref(\"other\", 1);\r\n";

// As a driver that took a write as done and dropped it: the work file is short by a byte when its
// rename comes.
class ByteLostBeforeRename : public FaultyFileSystem {
 public:
  using FaultyFileSystem::FaultyFileSystem;
  void RenameFile(const std::string& oldPath, const std::string& newPath) override {
    const std::filesystem::path work(oldPath);
    std::filesystem::resize_file(work, std::filesystem::file_size(work) - 1);
    FaultyFileSystem::RenameFile(oldPath, newPath);
  }
};

std::set<std::string> Names(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(WrittenFiles, AWorkFileShortOfWhatWasWrittenNeverReplacesPrefs) {
  TempTree tree;
  tree.File("p/prefs.js", kOriginal);
  RealFileSystem real;
  ByteLostBeforeRename files(real);
  Rig rig({.fs = &files});
  rig.ChooseRoot(tree.Dir());
  std::optional<long> error;
  try {
    rig.main.cmdKillNS_Click();
  } catch (const RunTimeError& e) {
    error = e.Number();
  }
  EXPECT_EQ(error, err::kPathFileAccessError);
  EXPECT_EQ(tree.Read("p/prefs.js"), kOriginal);
  // The backup was complete: a copy of the original, it stays; the work file goes.
  EXPECT_EQ(tree.Read("p/PREFS.BAK"), kOriginal);
  EXPECT_FALSE(tree.Exists("p/PREFS.NEW"));
  EXPECT_EQ(MessagesAndPrompts(rig.log), std::vector<Event>{kNetscapePrompt});
}

// An older backup spelt in other letters, longer than the new one, is replaced by a backup of that
// spelling, and prefs.js keeps the spelling it had.
TEST(WrittenFiles, ReplacedFilesKeepTheSpellingTheFolderLists) {
  TempTree tree;
  tree.File("p/PREFS.JS", kOriginal);
  tree.File("p/prefs.bak", kOriginal + kOriginal + "an older backup\r\n");
  Rig rig;
  rig.ChooseRoot(tree.Dir());
  rig.main.cmdKillNS_Click();
  EXPECT_EQ(Names(tree.Path("p")), (std::set<std::string>{"PREFS.JS", "prefs.bak"}));
  EXPECT_EQ(tree.Read("p/PREFS.JS"), kRewritten);
  EXPECT_EQ(tree.Read("p/prefs.bak"), kOriginal);
}

}  // namespace
}  // namespace sw::test
