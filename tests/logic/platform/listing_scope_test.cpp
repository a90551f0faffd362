// The listing scope of IFindApi, one table for both systems' finders. A row that needs what a
// system cannot hold (two names that differ in case only, a link the test can make) is skipped
// there with the reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "logic/reliability/TreeBuilder.h"
#include "support/PlatformTestUtil.h"
#include "support/RealPlatform.h"
#include "support/TempTree.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

#ifdef _WIN32
// A new file carries the archive bit on Windows; Linux has no such bit and says "normal". A link
// to a directory is a directory on Windows too; its other bits are the system's.
constexpr std::uint32_t kPlainFile = attr::kArchive;
constexpr std::uint32_t kDirLinkKind = attr::kDirectory | attr::kReparsePoint;
constexpr std::uint32_t kDirLinkDetails = 0;
#else
constexpr std::uint32_t kPlainFile = attr::kNormal;
constexpr std::uint32_t kDirLinkKind = attr::kReparsePoint;
constexpr std::uint32_t kDirLinkDetails = attr::kReparsePoint | attr::kArchive;
#endif

// The tree of every row: p/ with a file in upper case, a file and a directory.
struct Scoped {
  Scoped() {
    tree.File("p/x");
    tree.File("p/PREFS.JS");
    tree.Mkdir("p/sub");
  }
  Names List(const std::string& relative) { return FindNames(api, tree.Dir() + relative); }
  std::string P() const { return tree.Dir() + NativePath("p/"); }
  // A link to a directory of the tree; false where the system makes none for the test (Windows
  // without the right to, Wine).
  bool Link(const std::string& rel, const std::string& target) const {
    std::string top = tree.Dir();
    top.pop_back();
    return TreeBuilder(top).Link(rel, tree.Dir() + NativePath(target));
  }

  TempTree tree;
  RealFindApi api;
};

struct Row {
  const char* name;
  // Why a system cannot hold the row, when it cannot; else empty.
  std::function<std::string(Scoped&)> cannot;
  std::function<void(Scoped&)> run;
};

std::string Nothing(Scoped&) { return ""; }

// The second name is made only where names differ by case.
std::string CaseTwins(Scoped& s) {
  s.tree.File("p/prefs.js");
  return s.List("p/prefs.js") == Names{"prefs.js"} && s.List("p/PREFS.JS") == Names{"PREFS.JS"}
             ? ""
             : "this system holds no two names that differ in case only";
}

std::function<std::string(Scoped&)> Links(std::vector<std::pair<std::string, std::string>> links) {
  return [links](Scoped& s) {
    for (const auto& [rel, target] : links) {
      if (!s.Link(rel, target)) return std::string("no link can be made here for the test");
    }
    return std::string();
  };
}

struct Found {
  const char* name;
  std::uint32_t kind, detailed;  // detailed 0: the kind only
};

// Each name looked up in p/ after a whole listing: its kind from the listing, and from the look
// at the entry its kind, its attributes and its times.
void ExpectKindsAndDetails(Scoped& s, const std::vector<Found>& found) {
  const ListingScope scope(s.api);
  ASSERT_FALSE(s.List("p/*.*").empty());
  constexpr std::uint32_t kKind = attr::kDirectory | attr::kReparsePoint;
  for (const Found& c : found) {
    FindData data;
    const FindHandle handle = s.api.FirstEntry(s.P() + c.name, data);
    ASSERT_NE(handle, kInvalidFindHandle) << c.name;
    EXPECT_EQ(data.dwFileAttributes & kKind, c.kind) << c.name;
    ASSERT_TRUE(s.api.EntryDetails(handle, data)) << c.name;
    if (c.detailed != 0) {
      EXPECT_EQ(data.dwFileAttributes, c.detailed) << c.name;
    }
    EXPECT_EQ(data.dwFileAttributes & kKind, c.kind) << c.name;
    EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u) << c.name;
    s.api.CloseSearch(handle);
  }
}

const Row kRows[] = {
    {"AWholeListingAnswersLaterLookupsWithoutCase", Nothing,
     [](Scoped& s) {
       const ListingScope scope(s.api);
       ASSERT_EQ(s.List("p/*.*"), (Names{".", "..", "PREFS.JS", "sub", "x"}));
       struct Case {
         const char* asked;
         Names found;
       };
       for (const Case& c : {Case{"prefs.js", {"PREFS.JS"}}, Case{"Prefs.Js", {"PREFS.JS"}},
                             Case{"X", {"x"}}, Case{"SUB", {"sub"}}, Case{"cookies.txt", {}}}) {
         EXPECT_EQ(s.List(std::string("p/") + c.asked), c.found) << c.asked;
       }
     }},
    {"NamesThatDifferInCaseOnlyAnswerExactlyFirst", CaseTwins,
     [](Scoped& s) {
       const ListingScope scope(s.api);
       ASSERT_EQ(s.List("p/*.*"), (Names{".", "..", "PREFS.JS", "prefs.js", "sub", "x"}));
       EXPECT_EQ(s.List("p/prefs.js"), Names{"prefs.js"});
       EXPECT_EQ(s.List("p/PREFS.JS"), Names{"PREFS.JS"});
       EXPECT_EQ(s.List("p/Prefs.Js"), Names{"PREFS.JS"});
     }},
    // A name the listing did not hold is not looked for again until the scope ends; a name it
    // held is looked up anew, so what is found exists.
    {"ANameMadeAfterTheListingIsFoundOnlyAfterTheScope", Nothing,
     [](Scoped& s) {
       {
         const ListingScope scope(s.api);
         ASSERT_EQ(s.List("p/*").size(), 5u);
         s.tree.File("p/cookies.txt");
         fs::remove(s.tree.Path("p/x"));
         EXPECT_TRUE(s.List("p/cookies.txt").empty());
         EXPECT_TRUE(s.List("p/x").empty());
         EXPECT_EQ(s.List("p/prefs.js"), Names{"PREFS.JS"});
       }
       EXPECT_EQ(s.List("p/cookies.txt"), Names{"cookies.txt"});
     }},
    {"AFoundNameIsReportedAsItIsNow", Nothing,
     [](Scoped& s) {
       const ListingScope scope(s.api);
       ASSERT_FALSE(s.List("p/*.*").empty());
       fs::remove(s.tree.Path("p/x"));
       s.tree.Mkdir("p/x");
       FindData data;
       const FindHandle handle = s.api.FirstEntry(s.P() + "X", data);
       ASSERT_NE(handle, kInvalidFindHandle);
       EXPECT_EQ(data.cFileName, "x");
       EXPECT_EQ(data.dwFileAttributes & (attr::kDirectory | attr::kReparsePoint),
                 attr::kDirectory);
       s.api.CloseSearch(handle);
     }},
    {"AFoundNameComesWithItsKindAndItsDetails", Nothing,
     [](Scoped& s) {
       ExpectKindsAndDetails(
           s, {{"SUB", attr::kDirectory, attr::kDirectory}, {"prefs.js", 0, kPlainFile}});
     }},
    {"AFoundLinkComesAsALink", Links({{"p/dirlink", "p/sub"}}),
     [](Scoped& s) {
       ExpectKindsAndDetails(s, {{"dirlink", kDirLinkKind, kDirLinkDetails}});
     }},
    // A listing of some names only cannot tell that a name is absent; nor is anything kept outside
    // a scope, or after the outermost of nested scopes ends, for the next scope.
    {"OnlyWholeListingsTakenInAnOpenScopeAnswer", Nothing,
     [](Scoped& s) {
       const auto addedLaterIsFound = [&](const std::string& name,
                                          const std::function<void()>& list) {
         list();
         s.tree.File("p/" + name);
         return s.List("p/" + name) == Names{name};
       };
       {
         const ListingScope scope(s.api);
         EXPECT_TRUE(addedLaterIsFound("pa", [&] { s.List("p/p*"); }));
       }
       EXPECT_TRUE(addedLaterIsFound("pb", [&] { s.List("p/*.*"); }));
       {
         const ListingScope outer(s.api);
         {
           const ListingScope inner(s.api);
           s.List("p/*.*");
         }
         EXPECT_FALSE(addedLaterIsFound("pc", [] {}));
       }
       EXPECT_TRUE(addedLaterIsFound("pd", [] {}));
       const ListingScope next(s.api);
       EXPECT_TRUE(addedLaterIsFound("pe", [] {}));
     }},
    // A walk inside a scope opens each directory from its parent: the same names, components of
    // another case still resolved, a missing one still missing.
    {"AWalkFromParentsFindsWhatAWalkFromTheRootFinds", Nothing,
     [](Scoped& s) {
       s.tree.File("p/sub/deeper/y");
       s.tree.File("p/sub/Other/z");
       const Names subdirs = {"p/sub/deeper/*.*", "p/sub/OTHER/*.*", "p/sub/missing/*.*"};
       std::vector<Names> outside;
       for (const std::string& d : subdirs) outside.push_back(s.List(d));
       const ListingScope scope(s.api);
       ASSERT_FALSE(s.List("p/*.*").empty());
       ASSERT_FALSE(s.List("p/sub/*.*").empty());
       for (size_t i = 0; i < subdirs.size(); ++i) {
         EXPECT_EQ(s.List(subdirs[i]), outside[i]) << subdirs[i];
       }
       EXPECT_EQ(outside[1], (Names{".", "..", "z"}));
       EXPECT_TRUE(outside[2].empty());
     }},
    // Once the scope has ended, no folder of its walk is opened from again: a folder renamed
    // since is not found at its old name.
    {"AfterTheScopeAFolderIsFoundWhereItIsNow", Nothing,
     [](Scoped& s) {
       s.tree.File("p/sub/deeper/y");
       {
         const ListingScope scope(s.api);
         ASSERT_FALSE(s.List("p/*.*").empty());
         ASSERT_FALSE(s.List("p/sub/*.*").empty());
       }
       fs::rename(s.tree.Path("p/sub"), s.tree.Path("p/moved"));
       EXPECT_TRUE(s.List("p/sub/deeper/*.*").empty());
       EXPECT_TRUE(s.List("p/sub/*.*").empty());
       EXPECT_EQ(s.List("p/moved/deeper/*.*"), (Names{".", "..", "y"}));
     }},
    // Opened from its parent, a link below is still not entered.
    {"AWalkFromParentsEntersNoLink", Links({{"p/sub/linked", "elsewhere"}}),
     [](Scoped& s) {
       s.tree.File("elsewhere/secret");
       EXPECT_TRUE(s.List("p/sub/linked/*.*").empty());
       const ListingScope scope(s.api);
       ASSERT_FALSE(s.List("p/*.*").empty());
       ASSERT_FALSE(s.List("p/sub/*.*").empty());
       EXPECT_TRUE(s.List("p/sub/linked/*.*").empty());
     }},
    // Read after the swap, the link lists nothing; read ahead of the walk before it, the directory
    // lists as it was. What lies behind the link is never listed.
    {"ADirectoryReplacedByALinkAfterItsParentWasListedListsNothing",
     Links({{"p/probe", "elsewhere"}}),
     [](Scoped& s) {
       s.tree.File("elsewhere/secret");
       const ListingScope scope(s.api);
       ASSERT_FALSE(s.List("p/*.*").empty());
       fs::remove(s.tree.Path("p/sub"));
       ASSERT_TRUE(s.Link("p/sub", "elsewhere"));
       const Names listed = s.List("p/sub/*.*");
       EXPECT_TRUE(listed.empty() || listed == (Names{".", ".."})) << listed.size() << " names";
     }},
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

class ListingScopes : public ::testing::TestWithParam<Row> {};

TEST_P(ListingScopes, Hold) {
  Scoped s;
  const std::string cannot = GetParam().cannot(s);
  if (!cannot.empty()) GTEST_SKIP() << cannot;
  GetParam().run(s);
}

INSTANTIATE_TEST_SUITE_P(Rows, ListingScopes, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sw::test
