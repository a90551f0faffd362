// Under Wine, unless the user trusts the tree (SCRUBWARDEN_WINE_TRUST_TREE=1), a button that would
// delete, rename or write a file stops with "Run-time error '75'" naming the first file it would
// have changed, before anything changes: no work file, no success. The typed addresses are in the
// registry, which Wine's server keeps itself: that step still works. These run in the suite's
// default-mode run (tests/win32/CMakeLists.txt), and are skipped where the program trusts the tree.
#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include "logic/reliability/Buttons.h"
#include "logic/reliability/TreeState.h"
#include "platform/win32/PathWalk.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32Registry.h"
#include "support/PlatformTestUtil.h"
#include "win32/WinScratch.h"

namespace sw::test {
namespace {

constexpr const wchar_t* kTypedUrls =
    L"\"HKCU\\Software\\Microsoft\\Internet Explorer\\TypedURLs\"";

long Reg(const std::wstring& arguments) { return RunAndWait(L"reg.exe " + arguments, 60000); }

// One profile with a leftover work file and an older backup, a cache, and Internet Explorer's
// folder with a cookie: what each button would change first is known.
void MakeTree(const WinScratch& tree) {
  for (const char* dir : {"users", "users\\p0", "users\\p0\\Cache", "Temporary Internet Files",
                          "Temporary Internet Files\\sub"}) {
    tree.Mkdir(dir);
  }
  tree.File("users\\p0\\prefs.js",
            "user_pref(\"browser.url_history.URL_1\", \"http://example.org/\");\r\n");
  tree.File("users\\p0\\PREFS.NEW", "left from an earlier run");
  tree.File("users\\p0\\PREFS.BAK", "an older backup");
  tree.File("users\\p0\\cookies.txt", "cookies");
  tree.File("users\\p0\\Cache\\a.tmp", "cached");
  tree.File("Temporary Internet Files\\Cookie1.txt", "an IE cookie");
  tree.File("Temporary Internet Files\\sub\\kept.dat", "kept");
}

struct RefusalCase {
  const char* name;
  int button;         // in kButtons
  const char* first;  // the file named, below the tree; nullptr: nothing is refused
  const char* shown;  // Signature of what the user saw
  bool typed;         // deletes the typed addresses, which are there
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

const RefusalCase kRefusals[] = {
    {"History", 0, "users\\p0\\PREFS.NEW", "rt75 end", false},
    {"Cookies", 1, "users\\p0\\cookies.txt", "rt75 end", false},
    {"Cache", 2, "users\\p0\\Cache\\a.tmp", "rt75 end", false},
    {"NetscapeAll", 3, "users\\p0\\PREFS.NEW", "rt75 end", false},
    {"IEHistory", 4, nullptr, "ok", true},
    {"IECookies", 5, "Temporary Internet Files\\Cookie1.txt", "rt75 end", false},
    {"IECache", 6, "Temporary Internet Files\\Cookie1.txt", "rt75 end", false},
    {"IEAll", 7, "Temporary Internet Files\\Cookie1.txt", "ok rt75 end", true},
};

class WineRefusesCalls : public testing::Test {
 protected:
  void SetUp() override {
    if (!win32::UnderWine()) GTEST_SKIP() << "Windows gives what Wine does not: nothing refused";
    if (!win32::RefusesToChange()) {
      GTEST_SKIP() << "SCRUBWARDEN_WINE_TRUST_TREE=1: this run trusts the tree";
    }
  }
};

class WineRefuses : public WineRefusesCalls, public testing::WithParamInterface<RefusalCase> {};

TEST_P(WineRefuses, EachStepThatWouldChangeAFileChangesNothing) {
  const RefusalCase& c = GetParam();
  const Button& button = kButtons[c.button];
  WinScratch tree;
  MakeTree(tree);
  if (c.typed) {
    ASSERT_EQ(Reg(L"add " + std::wstring(kTypedUrls) + L" /v url1 /d http://example.org/ /f"), 0);
  }
  const TreeState before = ReadTreeState(tree.Dir());

  Win32Registry registry;
  Rig rig(Replacements{.registry = &registry});
  Click(rig, button, tree.Dir());
  const std::vector<Event> log = WithoutCaptions(rig.log);

  EXPECT_EQ(Signature(log), c.shown);
  EXPECT_EQ(MessageRuleBreaks(log, button), "");
  if (c.first != nullptr) {
    bool named = false;
    for (const Event& e : log) {
      named = named ||
              (e.kind == "message" &&
               e.text == "Run-time error '75':\n\nPath/File access error: " + tree.Path(c.first));
    }
    EXPECT_TRUE(named) << "no error 75 naming " << tree.Path(c.first);
  }
  EXPECT_EQ(TreeDifferences(before, ReadTreeState(tree.Dir())), "");
  if (c.typed) {
    EXPECT_EQ(Reg(L"query " + std::wstring(kTypedUrls)), 1)
        << "the typed addresses are still there";
  }
}

INSTANTIATE_TEST_SUITE_P(Buttons, WineRefuses, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// Each call of the file services that would change a file, whoever calls it.
TEST_F(WineRefusesCalls, EveryChangingCallOfTheFileServices) {
  WinScratch tree;
  MakeTree(tree);
  const TreeState before = ReadTreeState(tree.Dir());
  const std::string p = tree.Path("users\\p0\\");
  const std::string denied = "Path/File access error";
  Win32FileSystem fs;
  ExpectFileError([&] { fs.DeleteFiles(p + "Cache\\*.*"); }, 75, denied, p + "Cache\\a.tmp");
  ExpectFileError([&] { fs.OpenTextFile(p + "PREFS.NEW", OpenMode::Output, 1); }, 75, denied,
                  p + "PREFS.NEW");
  ExpectFileError([&] { fs.OpenTextFile(p + "new.js", OpenMode::Output, 1); }, 75, denied,
                  p + "new.js");
  ExpectFileError([&] { fs.CopyFileTo(p + "prefs.js", p + "PREFS.BAK"); }, 75, denied,
                  p + "PREFS.BAK");
  ExpectFileError([&] { fs.RenameFile(p + "PREFS.NEW", p + "prefs.js"); }, 75, denied,
                  p + "PREFS.NEW");
  fs.RemoveWrittenFile(p + "PREFS.NEW");
  // Reading is no change.
  fs.OpenTextFile(p + "prefs.js", OpenMode::Input, 1);
  EXPECT_EQ(fs.ReadTextLine(1),
            "user_pref(\"browser.url_history.URL_1\", \"http://example.org/\");");
  fs.CloseTextFile(1);
  EXPECT_EQ(TreeDifferences(before, ReadTreeState(tree.Dir())), "");
}

}  // namespace
}  // namespace sw::test
