#include <gtest/gtest.h>

#include "support/MainTestAccess.h"
#include "support/Rig.h"

namespace sw::test {
namespace {

using A = MainTestAccess;

const std::vector<std::string> kOrder = {"InitDir", "DialogTitle", "FileName", "Flags",
                                         "CancelError"};

TEST(FolderPrompt, EachPromptSetsItsFiveParametersInOrderOnEveryCall) {
  Rig h;
  h.cdlg2.outcomes = {SaveIn("/w/"), SaveIn("/w/")};
  A::GetWindowsDir(h.main);
  h.cdlg2.fileName = "changed by the user";
  A::GetWindowsDir(h.main);
  EXPECT_EQ(h.cdlg2.setOrder.size(), 10u);
  EXPECT_EQ(std::vector<std::string>(h.cdlg2.setOrder.begin() + 5, h.cdlg2.setOrder.end()), kOrder);
  EXPECT_EQ(h.cdlg2.initDir, "c:\\");
  EXPECT_EQ(h.cdlg2.title, "Goto your Windows 95/98/NT directory");
  EXPECT_EQ(h.cdlg2.flags, 2048);
  EXPECT_TRUE(h.cdlg2.cancelError);

  h.cdlg.outcomes = {Cancel()};
  A::GetNetscapeDir(h.main);
  EXPECT_EQ(h.cdlg.setOrder, kOrder);
  EXPECT_EQ(h.cdlg.initDir, "c:\\Program Files");
  EXPECT_EQ(h.cdlg.title, "Goto root Netscape dir OR click Save to SEARCH");
  EXPECT_EQ(h.cdlg.flags, 2048);
  EXPECT_TRUE(h.cdlg.cancelError);
}

TEST(FolderPrompt, SuggestedNamesAreTheInstructions) {
  struct Capture : ScriptedDialog {
    using ScriptedDialog::ScriptedDialog;
    void ShowSave() override {
      seen = fileName;
      ScriptedDialog::ShowSave();
    }
    std::string seen;
  };
  Capture windows(nullptr), netscape(nullptr);
  Rig h({.cdlg = &netscape, .cdlg2 = &windows});
  Main& m = h.main;
  A::GetWindowsDir(m);
  A::GetNetscapeDir(m);
  EXPECT_EQ(windows.seen, "Go to your Windows directory and click SAVE");
  EXPECT_EQ(netscape.seen, "Go to the Netscape directory and click Save");
}

struct DirCase {
  const char* name;
  std::string returned;  // full path the dialog returns
  std::string stored;
};

class PromptDirectory : public ::testing::TestWithParam<DirCase> {};

TEST_P(PromptDirectory, KeepsThePathUpToItsLastSeparator) {
  Rig h;
  h.cdlg.outcomes = {{ScriptedDialog::Outcome::Save, GetParam().returned}};
  A::GetNetscapeDir(h.main);
  EXPECT_EQ(h.main.NetscapeDir(), GetParam().stored);
  EXPECT_FALSE(h.main.Cancelled());
}

INSTANTIATE_TEST_SUITE_P(
    Prompt, PromptDirectory,
    ::testing::Values(
        DirCase{"SuggestedNameKept", "/c/Program Files/Go to the Netscape directory and click Save",
                "/c/Program Files/"},
        DirCase{"NameEqualToTheChosenDirectory", "/home/u/ns/ns", "/home/u/ns/"},
        DirCase{"NameEqualToADirectoryAbove", "/home/u/ns/home", "/home/u/ns/"},
#ifdef _WIN32
        // A drive's root, as the prompt returns it.
        DirCase{"FileSystemRoot", "C:\\Go to the Netscape directory and click Save", "C:\\"},
        // Windows takes both separators.
        DirCase{"BackslashIsASeparator", "C:\\data\\a/b\\x", "C:\\data\\a/b\\"}),
#else
        DirCase{"FileSystemRoot", "/Go to the Netscape directory and click Save", "/"},
        DirCase{"BackslashIsPartOfAName", "/data/a\\b/x\\y", "/data/a\\b/"}),
#endif
    [](const auto& info) { return std::string(info.param.name); });

TEST(FolderPrompt, SaveThenCancelKeepsTheFirstDirectoryAndSetsTheFlag) {
  Rig h;
  h.cdlg2.outcomes = {SaveIn("/first/"), Cancel()};
  A::GetWindowsDir(h.main);
  EXPECT_FALSE(h.main.Cancelled());
  A::GetWindowsDir(h.main);
  EXPECT_EQ(h.main.WindowsDir(), "/first/");
  EXPECT_TRUE(h.main.Cancelled());
}

TEST(FolderPrompt, ASaveDoesNotClearAnEarlierCancel) {
  Rig h;
  h.cdlg.outcomes = {Cancel(), SaveIn("/second/")};
  A::GetNetscapeDir(h.main);
  A::GetNetscapeDir(h.main);
  EXPECT_TRUE(h.main.Cancelled());
  EXPECT_EQ(h.main.NetscapeDir(), "/second/");
}

// Anything but a Cancel that stops the dialog must not let the operation go on with an old or
// empty directory.
TEST(FolderPrompt, OtherFailureEndsThePromptLikeACancel) {
  Rig h;
  h.cdlg2.outcomes = {SaveIn("/first/"), Failure()};
  A::GetWindowsDir(h.main);
  A::GetWindowsDir(h.main);
  EXPECT_TRUE(h.main.Cancelled());
  EXPECT_EQ(h.main.WindowsDir(), "/first/");
}

TEST(FolderPrompt, FailureInAStepDeletesNothing) {
  Rig h;
  h.cdlg2.outcomes = {Failure()};
  h.main.cmdKillIECache_Click();
  h.cdlg2.outcomes = {Failure()};
  h.main.cmdKillIEAll_Click();
  // Only the history message of the combined run and the two prompts: no probe ran on "".
  ASSERT_EQ(h.Dialogs().size(), 3u);
  EXPECT_EQ(h.Dialogs()[1].text,
            "Successful!  Please restart Internet Explorer.  The history will be killed.");
}

}  // namespace
}  // namespace sw::test
