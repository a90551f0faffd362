#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/PlatformTestUtil.h"
#include "support/RealPlatform.h"
#include "support/TempTree.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;

class ListingScopes : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.File("p/x");
    tree_.File("p/PREFS.JS");
    tree_.File("p/prefs.js");
    tree_.Mkdir("p/sub");
  }
  std::vector<std::string> Names(const std::string& relative) {
    return FindNames(api_, tree_.Dir() + relative);
  }
  std::string P() const { return tree_.Dir() + "p/"; }

  TempTree tree_;
  RealFindApi api_;
};

TEST_F(ListingScopes, AWholeListingAnswersLaterLookupsExactlyFirstThenWithoutCase) {
  const ListingScope scope(api_);
  ASSERT_EQ(Names("p/*.*"),
            (std::vector<std::string>{".", "..", "PREFS.JS", "prefs.js", "sub", "x"}));
  struct Case {
    const char* asked;
    std::vector<std::string> found;
  };
  for (const Case& c : {Case{"prefs.js", {"prefs.js"}}, Case{"Prefs.Js", {"PREFS.JS"}},
                        Case{"X", {"x"}}, Case{"SUB", {"sub"}}, Case{"cookies.txt", {}}}) {
    EXPECT_EQ(Names(std::string("p/") + c.asked), c.found) << c.asked;
  }
}

// A name the listing did not hold is not looked for again until the scope ends; a name it held is
// looked up anew, so what is found exists.
TEST_F(ListingScopes, ANameMadeAfterTheListingIsFoundOnlyAfterTheScope) {
  {
    const ListingScope scope(api_);
    ASSERT_EQ(Names("p/*").size(), 6u);
    tree_.File("p/cookies.txt");
    fs::remove(tree_.Path("p/x"));
    fs::remove(tree_.Path("p/prefs.js"));
    EXPECT_TRUE(Names("p/cookies.txt").empty());
    EXPECT_TRUE(Names("p/x").empty());
    EXPECT_EQ(Names("p/prefs.js"), std::vector<std::string>{"PREFS.JS"});
  }
  EXPECT_EQ(Names("p/cookies.txt"), std::vector<std::string>{"cookies.txt"});
}

TEST_F(ListingScopes, AFoundNameIsReportedAsItIsNow) {
  const ListingScope scope(api_);
  ASSERT_FALSE(Names("p/*.*").empty());
  fs::remove(tree_.Path("p/x"));
  tree_.Mkdir("p/x");
  FindData data;
  const FindHandle handle = api_.FirstEntry(P() + "X", data);
  ASSERT_NE(handle, kInvalidFindHandle);
  EXPECT_EQ(data.cFileName, "x");
  EXPECT_EQ(data.dwFileAttributes, attr::kDirectory);
  api_.CloseSearch(handle);
}

TEST_F(ListingScopes, AFoundNameComesWithItsKindAndItsDetails) {
  fs::create_directory_symlink(tree_.Path("p/sub"), tree_.Path("p/dirlink"));
  const ListingScope scope(api_);
  ASSERT_FALSE(Names("p/*.*").empty());
  struct Case {
    const char* name;
    std::uint32_t listed, detailed;
  };
  for (const Case& c : {Case{"SUB", attr::kDirectory, attr::kDirectory},
                        Case{"dirlink", attr::kReparsePoint, attr::kReparsePoint | attr::kArchive},
                        Case{"prefs.js", 0, attr::kNormal}}) {
    FindData data;
    const FindHandle handle = api_.FirstEntry(P() + c.name, data);
    ASSERT_NE(handle, kInvalidFindHandle) << c.name;
    EXPECT_EQ(data.dwFileAttributes, c.listed) << c.name;
    ASSERT_TRUE(api_.EntryDetails(handle, data)) << c.name;
    EXPECT_EQ(data.dwFileAttributes, c.detailed) << c.name;
    EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u) << c.name;
    api_.CloseSearch(handle);
  }
}

// A listing of some names only cannot tell that a name is absent; nor is anything kept outside a
// scope, or after the outermost of nested scopes ends.
TEST_F(ListingScopes, OnlyWholeListingsTakenInAnOpenScopeAnswer) {
  const auto addedLaterIsFound = [&](const std::string& name, const std::function<void()>& list) {
    list();
    tree_.File("p/" + name);
    return Names("p/" + name) == std::vector<std::string>{name};
  };
  {
    const ListingScope scope(api_);
    EXPECT_TRUE(addedLaterIsFound("pa", [&] { Names("p/p*"); }));
  }
  EXPECT_TRUE(addedLaterIsFound("pb", [&] { Names("p/*.*"); }));
  {
    const ListingScope outer(api_);
    {
      const ListingScope inner(api_);
      Names("p/*.*");
    }
    EXPECT_FALSE(addedLaterIsFound("pc", [] {}));
  }
  EXPECT_TRUE(addedLaterIsFound("pd", [] {}));
}

// A walk inside a scope opens each directory from its parent: the same names, links still not
// entered, components of another case still resolved.
TEST_F(ListingScopes, AWalkFromParentsFindsWhatAWalkFromTheRootFinds) {
  tree_.File("p/sub/deeper/y");
  tree_.File("p/sub/Other/z");
  tree_.File("elsewhere/secret");
  fs::create_directory_symlink(tree_.Path("elsewhere"), tree_.Path("p/sub/linked"));
  const std::vector<std::string> subdirs = {"p/sub/deeper/*.*", "p/sub/OTHER/*.*",
                                            "p/sub/linked/*.*", "p/sub/missing/*.*"};
  std::vector<std::vector<std::string>> outside;
  for (const std::string& d : subdirs) outside.push_back(Names(d));
  const ListingScope scope(api_);
  ASSERT_FALSE(Names("p/*.*").empty());
  ASSERT_FALSE(Names("p/sub/*.*").empty());
  for (size_t i = 0; i < subdirs.size(); ++i)
    EXPECT_EQ(Names(subdirs[i]), outside[i]) << subdirs[i];
  EXPECT_EQ(outside[1], (std::vector<std::string>{".", "..", "z"}));
  EXPECT_TRUE(outside[2].empty());
}

// Read after the swap, the link lists nothing; read ahead of the walk before it, the directory
// lists as it was. What lies behind the link is never listed.
TEST_F(ListingScopes, ADirectoryReplacedByALinkAfterItsParentWasListedListsNothing) {
  tree_.File("elsewhere/secret");
  const ListingScope scope(api_);
  ASSERT_FALSE(Names("p/*.*").empty());
  fs::remove(tree_.Path("p/sub"));
  fs::create_directory_symlink(tree_.Path("elsewhere"), tree_.Path("p/sub"));
  const std::vector<std::string> listed = Names("p/sub/*.*");
  EXPECT_TRUE(listed.empty() || listed == (std::vector<std::string>{".", ".."}))
      << listed.size() << " names";
}

}  // namespace
}  // namespace sw::test
