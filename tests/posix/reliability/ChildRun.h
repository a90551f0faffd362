#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/Scripted.h"

namespace sw::test {

struct ChildOptions {
  int timeoutSeconds = 60;    // a child still running then is a hang: it is killed
  bool unprivileged = false;  // drop to user and group 65534 before the body runs
  long killAfterMicros = -1;  // send SIGKILL this long after the start; -1: never
};

struct ChildOutcome {
  bool timedOut = false;
  bool exited = false;  // ended through exit, with exitCode
  int exitCode = -1;
  int signal = 0;             // the signal that ended it, if one did
  double seconds = 0;         // from the fork to the end
  std::vector<Event> events;  // what the body returned, when it returned

  // "exit 0", "signal 9", "hang", ...
  std::string Describe() const;
};

// Runs `body` in a forked child, which ends with _exit(0) once the body returns; the events the
// body returns come back through a pipe. The parent waits for the end, kills the child when the
// options say so, and reports how it ended.
ChildOutcome RunInChild(const std::function<std::vector<Event>()>& body,
                        const ChildOptions& options);

// True when this process may drop to another user (it runs as root).
bool CanDropPrivileges();

}  // namespace sw::test
