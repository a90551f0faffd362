#include <gtest/gtest.h>

#include "ie/RegAPI.h"
#include "platform/RunTimeError.h"
#include "support/Rig.h"

namespace sw::test {
namespace {

struct ThrowingRegistry : IRegistry {
  long DeleteKey(RegRoot, const std::string&) override {
    throw RunTimeError(5, "RegAPI", "Invalid procedure call or argument");
  }
};

TEST(DeleteRegKey, ReportsEachOutcomeWithOkOnlyAndNoIcon) {
  struct Case {
    long result;
    Event shown;
  } cases[] = {
      {0, Message("Successful!  Please restart Internet Explorer.  The history will be killed.", 0,
                  "Successful!")},
      {2, Message("Could not delete key.  (The history may have already been killed)", 0, "Error")},
      {-1,
       Message("Could not delete key.  (The history may have already been killed)", 0, "Error")},
  };
  for (const auto& c : cases) {
    std::vector<Event> log;
    ScriptedUi ui(&log);
    FakeRegistry reg;
    reg.result = c.result;
    RegRoot root = kHkeyCurrentUser;
    std::string path = "Software\\X";
    RegAPI::DeleteRegKey(ui, reg, root, path);
    EXPECT_EQ(log, std::vector<Event>{c.shown}) << c.result;
    EXPECT_EQ(root, kHkeyCurrentUser);
    EXPECT_EQ(path, "Software\\X");
  }
}

TEST(DeleteRegKey, ARunTimeFailureInsideShowsItsDescriptionUnderTheAppTitle) {
  std::vector<Event> log;
  ScriptedUi ui(&log);
  ThrowingRegistry reg;
  RegRoot root = kHkeyCurrentUser;
  std::string path = "Software\\X";
  EXPECT_NO_THROW(RegAPI::DeleteRegKey(ui, reg, root, path));
  EXPECT_EQ(log, std::vector<Event>{Message("Invalid procedure call or argument", 0)});
}

TEST(KillIEHistory, NamesTheTypedUrlKeyAndTouchesNoState) {
  Rig h;
  h.main.cmdKillIE_Click();
  ASSERT_EQ(h.registry.calls.size(), 1u);
  EXPECT_EQ(h.registry.calls[0].first, 0x80000001u);
  EXPECT_EQ(h.registry.calls[0].second, "Software\\Microsoft\\Internet Explorer\\TypedURLs");
  EXPECT_TRUE(h.cdlg2.setOrder.empty());
  EXPECT_FALSE(h.main.IEAll() || h.main.Cancelled());
}

}  // namespace
}  // namespace sw::test
