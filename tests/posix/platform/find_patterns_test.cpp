/*
 * Checks which names a search pattern finds in a real directory tree, one pattern and its expected
 * names per case. The tree is built once before the first case and shared, so the cases only read
 * it. Each case appends its pattern to the tree's root, runs FindNames through a fresh RealFindApi
 * and compares both the names and their order. A new entry directly under d/ also has to be added
 * to kAll.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/PlatformTestUtil.h"
#include "support/RealPlatform.h"
#include "support/TempTree.h"

namespace sw::test {
namespace {

using Names = std::vector<std::string>;

struct PatternCase {
  const char* label;
  std::string pattern;  // relative to the tree's root
  Names expected;       // in delivery order
};

void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.label; }

class FindPatterns : public ::testing::TestWithParam<PatternCase> {
 protected:
  static void SetUpTestSuite() {
    tree_ = new TempTree();
    for (const char* name : {"Cookie.txt", "Cookies", "Cookie", "MyCookie", "cookie.dat", "README",
                             "a.b.c", "x1", "x22", "UPPER.TXT", ".hidden"}) {
      tree_->File(std::string("d/") + name, "x");
    }
    tree_->Mkdir("d/Sub");
    tree_->File("d/Sub/inner.txt");
    // Wildcard and other special characters in directory names are plain characters.
    tree_->File("w*[x]?\\/literal.txt");
    // If * and ? were expanded in the directory part, the pattern would fit this directory too,
    // with Z for * and Q for ?, and decoy.txt could turn up in place of literal.txt.
    tree_->File("wZ[x]Q\\/decoy.txt");
  }
  static void TearDownTestSuite() {
    delete tree_;
    tree_ = nullptr;
  }
  static TempTree* tree_;
};

TempTree* FindPatterns::tree_ = nullptr;

TEST_P(FindPatterns, DeliversTheMatchingNamesInListingOrder) {
  RealFindApi api;
  EXPECT_EQ(FindNames(api, tree_->Dir() + GetParam().pattern), GetParam().expected);
}

const Names kAll = {".",          "..",         ".hidden", "a.b.c",    "Cookie",
                    "cookie.dat", "Cookie.txt", "Cookies", "MyCookie", "README",
                    "Sub",        "UPPER.TXT",  "x1",      "x22"};

INSTANTIATE_TEST_SUITE_P(
    Cases, FindPatterns,
    ::testing::Values(
        PatternCase{"StarDotStarMatchesNamesWithAndWithoutDot", "d/*.*", kAll},
        PatternCase{"StarMatchesEverything", "d/*", kAll},
        PatternCase{"CookieStarDotStarTakesNoPrefix",
                    "d/Cookie*.*",
                    {"Cookie", "cookie.dat", "Cookie.txt", "Cookies"}},
        PatternCase{"QuestionMarkIsExactlyOneCharacter", "d/x?", {"x1"}},
        PatternCase{"TwoQuestionMarks", "d/x??", {"x22"}},
        PatternCase{"ExtensionPatternIgnoresCase", "d/*.TXT", {"Cookie.txt", "UPPER.TXT"}},
        PatternCase{"DotStarAfterAFullName", "d/readme.*", {"README"}},
        PatternCase{"LowerCaseLookupFindsUpperCaseName", "d/upper.txt", {"UPPER.TXT"}},
        PatternCase{"ExactLookupOfADirectory", "d/Sub", {"Sub"}},
        PatternCase{"DirectoryComponentsResolveWithoutCase", "D/sUB/*.*", {".", "..", "inner.txt"}},
        PatternCase{
            "WildcardsInADirectoryNameAreLiteral", "w*[x]?\\/*.*", {".", "..", "literal.txt"}},
        PatternCase{"NothingMatches", "d/zz*", {}},
        PatternCase{"MissingDirectory", "nowhere/*.*", {}},
        PatternCase{"MissingName", "d/prefs.js", {}}, PatternCase{"EmptyLastComponent", "d/", {}}),
    [](const ::testing::TestParamInfo<PatternCase>& info) {
      // The label becomes part of the test's name, so it has to be unique and free of spaces and
      // punctuation.
      return std::string(info.param.label);
    });

}  // namespace
}  // namespace sw::test
