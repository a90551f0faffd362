// Before the rewritten preferences take prefs.js's place, the file services check that the work
// file holds what was written; a failed step takes its PREFS.NEW back; the files replaced keep the
// spelling the folder lists. On every system the tests run on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "logic/reliability/FaultyFileSystem.h"
#include "platform/RunTimeError.h"
#include "platform/common/WrittenTally.h"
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

// The digest of the bytes written is that of the bytes read back, in whatever pieces either came,
// and a byte lost or changed anywhere gives another.
TEST(WrittenFiles, TheDigestIsOfTheBytesNotOfThePieces) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes.push_back(static_cast<char>(i * 7 % 256));
  const auto digest = [](const std::string& b, size_t piece) {
    WrittenTally tally(true);
    for (size_t at = 0; at < b.size(); at += piece) {
      tally.Add(b.data() + at, std::min(piece, b.size() - at));
    }
    return tally.Digest();
  };
  const std::uint64_t whole = digest(bytes, bytes.size());
  for (const size_t piece : {1, 3, 7, 8, 9, 64, 999})
    EXPECT_EQ(digest(bytes, piece), whole) << piece;
  for (const size_t at : {0, 7, 8, 500, 999}) {
    std::string changed = bytes;
    changed[at] = static_cast<char>(changed[at] ^ 1);
    EXPECT_NE(digest(changed, 5), whole) << at;
  }
  EXPECT_NE(digest(bytes.substr(0, 999), 8), whole);
  EXPECT_NE(digest(bytes + '\0', 8), whole);
}

}  // namespace
}  // namespace sw::test
