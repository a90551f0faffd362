// Deleting the typed-URL key without Wine: user.reg of the prefix is edited.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/wine/WineRegistry.h"
#include "posix/registry/RegFixture.h"
#include "support/TempTree.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;

class UserRegEditTest : public testing::Test {
 protected:
  TempTree tree;
  const std::string prefix = tree.Root().string() + "/prefix";
  WineRegistry registry{prefix, WineRegistry::NoWine()};
};

TEST_F(UserRegEditTest, KeyPresentIsDeletedEveryOtherByteKept) {
  tree.File("prefix/user.reg", kUserRegWithKey);
  ASSERT_EQ(chmod((prefix + "/user.reg").c_str(), 0640), 0);

  EXPECT_EQ(DeleteThroughRegApi(registry), std::vector<Event>{DeletedMessage()});
  EXPECT_EQ(tree.Read("prefix/user.reg"), kUserRegWithoutKey);
  struct stat st;
  ASSERT_EQ(stat((prefix + "/user.reg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // The temporary file took the old one's place; nothing else is left behind.
  EXPECT_EQ(Snapshot(prefix).size(), 1u);
}

TEST_F(UserRegEditTest, ReplacedFileKeepsItsOwnerGroupAndMode) {
  // Only root may give a file to another user, and only root would take it from them.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give user.reg to another user";
  tree.File("prefix/user.reg", kUserRegWithKey);
  const std::string path = prefix + "/user.reg";
  ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);

  EXPECT_EQ(DeleteThroughRegApi(registry), std::vector<Event>{DeletedMessage()});
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(tree.Read("prefix/user.reg"), kUserRegWithoutKey);
}

TEST_F(UserRegEditTest, KeyNamedInOtherLetterCaseIsFound) {
  tree.File("prefix/user.reg", kUserRegWithKey);
  EXPECT_EQ(DeleteThroughRegApi(registry, "SOFTWARE\\microsoft\\Internet Explorer\\typedurls"),
            std::vector<Event>{DeletedMessage()});
  EXPECT_EQ(tree.Read("prefix/user.reg"), kUserRegWithoutKey);
}

TEST_F(UserRegEditTest, SecondDeletionIsRefused) {
  tree.File("prefix/user.reg", kUserRegWithKey);
  ASSERT_EQ(DeleteThroughRegApi(registry), std::vector<Event>{DeletedMessage()});
  EXPECT_EQ(DeleteThroughRegApi(registry), std::vector<Event>{RefusedMessage()});
  EXPECT_EQ(tree.Read("prefix/user.reg"), kUserRegWithoutKey);
}

// What each refusal returns; none raises, not even for a key path that is not UTF-8.
TEST_F(UserRegEditTest, RefusalsReturnTheirCodesAndRaiseNothing) {
  tree.File("prefix/user.reg", kUserRegWithKey);
  const struct {
    RegRoot root;
    std::string key;
    long code;
  } cases[] = {
      {0x80000002u, kTypedUrlsKey, 6},  // HKEY_LOCAL_MACHINE
      {kHkeyCurrentUser, "", 87},
      {kHkeyCurrentUser, "\\Software", 87},
      {kHkeyCurrentUser, "Software\\", 87},
      {kHkeyCurrentUser, "Software\\\\Microsoft", 87},
      {kHkeyCurrentUser, std::string("Software\0x", 10), 87},
      {kHkeyCurrentUser, "Software\\Nothing here", 2},
      {kHkeyCurrentUser, "Software\\caf\xE9", 2},
  };
  for (const auto& c : cases) {
    long code = 0;
    EXPECT_NO_THROW(code = registry.DeleteKey(c.root, c.key)) << c.key;
    EXPECT_EQ(code, c.code) << c.key;
  }
  EXPECT_EQ(tree.Read("prefix/user.reg"), kUserRegWithKey);
}

struct Refusal {
  std::string name;
  std::function<void(const TempTree&)> setup;
};

std::ostream& operator<<(std::ostream& os, const Refusal& r) { return os << r.name; }

class RefusalTest : public testing::TestWithParam<Refusal> {};

TEST_P(RefusalTest, RefusedAndNothingChanged) {
  TempTree tree;
  GetParam().setup(tree);
  const auto before = Snapshot(tree.Root());
  WineRegistry registry(tree.Root().string() + "/prefix", WineRegistry::NoWine());

  EXPECT_EQ(DeleteThroughRegApi(registry), std::vector<Event>{RefusedMessage()});
  EXPECT_EQ(Snapshot(tree.Root()), before);
}

const Refusal kRefusals[] = {
    {"KeyAbsent", [](const TempTree& t) { t.File("prefix/user.reg", kUserRegWithoutKey); }},
    {"NotARegistryFile",
     [](const TempTree& t) {
       t.File("prefix/user.reg",
              "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet "
              "Explorer\\TypedURLs]\r\n\"url1\"=\"x\"\r\n");
     }},
    {"NoPrefix", [](const TempTree& t) { t.Mkdir("elsewhere"); }},
    {"PrefixWithoutUserReg", [](const TempTree& t) { t.File("prefix/system.reg", "x"); }},
    {"UserRegIsADirectory", [](const TempTree& t) { t.Mkdir("prefix/user.reg"); }},
    {"UserRegIsALink",
     [](const TempTree& t) {
       // Replacing it would turn the link into a file; the file it names is not ours to edit.
       t.File("shared.reg", kUserRegWithKey);
       t.Mkdir("prefix");
       fs::create_symlink("../shared.reg", t.Path("prefix/user.reg"));
     }},
};

INSTANTIATE_TEST_SUITE_P(Prefixes, RefusalTest, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return info.param.name; });

TEST_F(UserRegEditTest, UnwritablePrefixRefusesAndKeepsFile) {
  tree.File("prefix/user.reg", kUserRegWithKey);
  ASSERT_EQ(chmod(prefix.c_str(), 0555), 0);
  if (geteuid() != 0) {
    EXPECT_EQ(DeleteThroughRegApi(registry), std::vector<Event>{RefusedMessage()});
  } else {
    // Permission bits do not hold root back: the deletion runs in a child as an unprivileged user.
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) GTEST_SKIP() << "running as root and no user 'nobody' to drop to";
    ASSERT_EQ(chmod(tree.Root().c_str(), 0755), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(2);
      _exit(DeleteThroughRegApi(registry) == std::vector<Event>{RefusedMessage()} ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not the refusal message; 2: could not drop to nobody";
  }
  EXPECT_EQ(tree.Read("prefix/user.reg"), kUserRegWithKey);
  EXPECT_EQ(Snapshot(prefix).size(), 1u);
}

}  // namespace
}  // namespace sw::test
