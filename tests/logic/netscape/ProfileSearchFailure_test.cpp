#include <gtest/gtest.h>

#include <functional>
#include <new>

#include "logic/netscape/FakeFindApi.h"
#include "platform/RunTimeError.h"
#include "support/MainTestAccess.h"
#include "support/Rig.h"
#include "support/TempTree.h"
#include "support/Untouchable.h"

namespace sw::test {
namespace {

Event Caption(const std::string& text) { return Event{"caption", text, 0, std::nullopt}; }
Event Cursor(const char* state) { return Event{"cursor", state, 0, std::nullopt}; }

struct FailureCase {
  const char* name;
  std::function<void()> firstFailure;
  std::function<void()> lastFailure;
  const char* text;
  const char* caption;
};

class ProfileSearchFailureTest : public ::testing::TestWithParam<FailureCase> {};

// A failing step is abandoned, the search goes on, the caption and cursor are restored, and the
// last failure is reported once at the end.
TEST_P(ProfileSearchFailureTest, GoesOnAndReportsTheLastFailure) {
  const FailureCase& c = GetParam();
  FakeFindApi find;
  const FindData dot = Entry(".", attr::kDirectory), dotdot = Entry("..", attr::kDirectory);
  find.listings[NativePath("R/*.*")] = {dot, dotdot, Entry("A", attr::kDirectory),
                                        Entry("B", attr::kDirectory)};
  find.listings[NativePath("R/A/*.*")] = {dot, dotdot};
  find.listings[NativePath("R/A/prefs.js")] = {Entry("prefs.js")};
  // Fails the walk of phase 1 after B was recorded; what it recorded stays.
  find.failures[NativePath("R/B/*.*")] = c.firstFailure;
  find.failures[NativePath("R/B/prefs.js")] = c.lastFailure;
  UntouchableFileSystem fs;
  Rig rig({.fs = &fs, .find = &find});
  MainTestAccess::NetscapeDir(rig.main) = NativePath("R/");

  MainTestAccess::FindProfileFiles(rig.main, "prefs.js");

  EXPECT_EQ(rig.main.FoundFiles(), std::vector<std::string>{NativePath("R/A/prefs.js")});
  EXPECT_EQ(rig.main.ProfileDirs(), std::vector<std::string>{NativePath("R/A/")});
  EXPECT_FALSE(rig.main.NoneFound());
  const std::vector<Event> expected = {Caption("Searching..."),
                                       Cursor("busy"),
                                       Caption(NativePath("R/A/")),
                                       Caption(NativePath("R/B/")),
                                       Caption("Scrubwarden v2.1"),
                                       Cursor("default"),
                                       Message(c.text, mb::kWarning, c.caption)};
  EXPECT_EQ(rig.log, expected);
  EXPECT_TRUE(find.open.empty());  // the finders of the abandoned levels closed their searches
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ProfileSearchFailureTest,
    ::testing::Values(
        FailureCase{
            "RunTimeErrors",
            [] { throw RunTimeError(err::kPermissionDenied, "first", "Permission denied"); },
            [] { throw RunTimeError(err::kDeviceIOError, "Finder", "Device I/O error"); },
            "Device I/O error", "Finder"},
        FailureCase{
            "OwnStepFailsUnderTheApplicationName",
            [] { throw RunTimeError(err::kPermissionDenied, "first", "Permission denied"); },
            [] { throw std::bad_alloc(); }, "Out of memory", "Scrubwarden"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sw::test
