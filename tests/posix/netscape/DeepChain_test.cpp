#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/Form.h"
#include "support/Rig.h"
#include "support/TempTree.h"

namespace sw::test {
namespace {

constexpr const char* kOldPrefs =
    "user_pref(\"browser.url_history.URL_1\", \"http://x.example/\");\r\n";

// The directory `levels` deep below `top` in a chain of directories named `name`, made one level
// at a time from its parent's descriptor (its path passes PATH_MAX); its descriptor.
int MakeChain(const std::string& top, const char* name, int levels) {
  int fd = open(top.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  for (int i = 0; i < levels && fd >= 0; ++i) {
    const int next =
        mkdirat(fd, name, 0755) == 0 ? openat(fd, name, O_PATH | O_DIRECTORY | O_CLOEXEC) : -1;
    close(fd);
    fd = next;
  }
  return fd;
}

void WriteAt(int dirFd, const char* name, const std::string& content) {
  const int fd = openat(dirFd, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0) << name;
  ASSERT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
  close(fd);
}

std::string ReadAt(int dirFd, const char* name) {
  const int fd = openat(dirFd, name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "(missing)";
  std::string content(4096, '\0');
  const ssize_t n = read(fd, content.data(), content.size());
  close(fd);
  content.resize(n < 0 ? 0 : static_cast<size_t>(n));
  return content;
}

// A window that keeps only its last caption and how many it was given: the captions of a deep
// chain are its paths, and a log of them all would hold the square of its depth.
class CountingForm : public IForm {
 public:
  double OuterWidth() const override { return 7812; }
  double OuterHeight() const override { return 3570; }
  void Move(double, double) override {}
  void Show() override {}
  void SetCaption(const std::string& caption) override {
    ++count;
    longest = std::max(longest, caption.size());
    last = caption;
  }
  std::string Caption() const override { return last; }

  size_t count = 0;
  size_t longest = 0;
  std::string last;
};

// A chain of 100,000 one-letter directories, a profile at its bottom: the walk goes down it and
// back without recursion on the stack, finds the profile and rewrites it, with its readers ahead
// and without.
TEST(DeepChain, AProfileAHundredThousandFoldersDownIsFoundAndCleaned) {
  constexpr int kLevels = 100000;
  TempTree tree;
  const int bottom = MakeChain(tree.Dir(), "d", kLevels);
  ASSERT_GE(bottom, 0);
  for (const unsigned threads : {0u, RealFindApi::kReadAheadThreads}) {
    SCOPED_TRACE(std::to_string(threads) + " readers");
    WriteAt(bottom, "prefs.js", kOldPrefs);
    unlinkat(bottom, "PREFS.BAK", 0);
    RealFindApi find(threads);
    CountingForm form;
    Rig rig({.find = &find, .form = &form});
    rig.ChooseRoot(tree.Dir());
    rig.main.cmdKillNS_Click();
    EXPECT_EQ(rig.Dialogs().back().text,
              "Successful!   1 profile(s) protected with Scrubwarden.  The URL history was "
              "killed.  ");
    EXPECT_EQ(ReadAt(bottom, "prefs.js"), "user_pref(\"browser.url_history.URL_1\", \"\");\r\n");
    EXPECT_EQ(ReadAt(bottom, "PREFS.BAK"), kOldPrefs);
    // "Searching...", each directory's path, the caption at the end.
    EXPECT_EQ(form.count, kLevels + 2u);
    EXPECT_EQ(form.longest, tree.Dir().size() + 2u * kLevels);
    EXPECT_EQ(form.last, kSearchDoneCaption);
  }
  close(bottom);
}

}  // namespace
}  // namespace sw::test
