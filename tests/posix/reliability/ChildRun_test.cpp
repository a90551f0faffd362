#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "posix/reliability/ChildRun.h"

namespace sw::test {
namespace {

// The harness that runs the hostile corpus tells the ends of a child apart: a hang is killed at
// the time limit, a crash shows its signal, and a normal end brings back what the child reported.
TEST(ChildRun, TellsAHangACrashAndANormalEndApart) {
  const ChildOutcome hang = RunInChild(
      [] {
        pause();
        return std::vector<Event>{};
      },
      ChildOptions{1, false, -1});
  EXPECT_TRUE(hang.timedOut);

  const ChildOutcome crash = RunInChild(
      [] {
        signal(SIGSEGV, SIG_DFL);  // a sanitizer's handler would turn the crash into an exit
        raise(SIGSEGV);
        return std::vector<Event>{};
      },
      {});
  EXPECT_FALSE(crash.timedOut);
  EXPECT_FALSE(crash.exited);
  EXPECT_EQ(crash.signal, SIGSEGV);

  using namespace std::string_literals;
  const std::vector<Event> events = {Message("text\nwith\0bytes"s, 16, "Error!"),
                                     Event{"end", "1", 0, std::nullopt}};
  const ChildOutcome normal = RunInChild([&] { return events; }, {});
  EXPECT_TRUE(normal.exited);
  EXPECT_EQ(normal.exitCode, 0);
  EXPECT_EQ(normal.events, events);
}

}  // namespace
}  // namespace sw::test
