#include "posix/reliability/ChildRun.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace sw::test {
namespace {

constexpr uid_t kNobody = 65534;

void Put(std::string& out, const std::string& s) {
  const std::uint32_t n = static_cast<std::uint32_t>(s.size());
  out.append(reinterpret_cast<const char*>(&n), sizeof n);
  out += s;
}

bool Get(const std::string& in, size_t& at, std::string& s) {
  std::uint32_t n;
  if (in.size() - at < sizeof n) return false;
  std::copy_n(in.data() + at, sizeof n, reinterpret_cast<char*>(&n));
  at += sizeof n;
  if (in.size() - at < n) return false;
  s.assign(in, at, n);
  at += n;
  return true;
}

std::string Encode(const std::vector<Event>& events) {
  std::string out;
  for (const Event& e : events) {
    Put(out, e.kind);
    Put(out, e.text);
    Put(out, std::to_string(e.style));
    Put(out, e.caption ? "1" + *e.caption : "0");
  }
  return out;
}

std::vector<Event> Decode(const std::string& in) {
  std::vector<Event> events;
  size_t at = 0;
  for (Event e; at < in.size(); events.push_back(e)) {
    std::string style, caption;
    if (!Get(in, at, e.kind) || !Get(in, at, e.text) || !Get(in, at, style) ||
        !Get(in, at, caption) || caption.empty()) {
      break;
    }
    e.style = std::stoi(style);
    e.caption = caption[0] == '1' ? std::optional<std::string>(caption.substr(1)) : std::nullopt;
  }
  return events;
}

std::int64_t Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

[[noreturn]] void Child(const std::function<std::vector<Event>()>& body,
                        const ChildOptions& options, int out) {
  // A last guard against a hang that the parent would not see (the parent kills first).
  alarm(static_cast<unsigned>(options.timeoutSeconds) + 5);
  // A crash is reported by its signal; it leaves no core file behind.
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  if (options.unprivileged &&
      (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
    _exit(125);
  }
  const std::string data = Encode(body());
  for (size_t done = 0; done < data.size();) {
    const ssize_t n = write(out, data.data() + done, data.size() - done);
    if (n <= 0) _exit(126);
    done += static_cast<size_t>(n);
  }
  _exit(0);
}

}  // namespace

std::string ChildOutcome::Describe() const {
  if (timedOut) return "hang (killed after the time limit)";
  if (exited) return "exit " + std::to_string(exitCode);
  return "signal " + std::to_string(signal);
}

bool CanDropPrivileges() { return geteuid() == 0; }

ChildOutcome RunInChild(const std::function<std::vector<Event>()>& body,
                        const ChildOptions& options) {
  int pipeFds[2];
  ChildOutcome outcome;
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return outcome;
  const std::int64_t start = Now();
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    Child(body, options, pipeFds[1]);
  }
  close(pipeFds[1]);
  const std::int64_t hangAt = start + std::int64_t(options.timeoutSeconds) * 1'000'000'000;
  std::int64_t killAt = options.killAfterMicros < 0 ? -1 : start + options.killAfterMicros * 1000;
  std::string data;
  char buffer[4096];
  for (bool open = pid > 0; open;) {
    const std::int64_t now = Now();
    if (killAt >= 0 && now >= killAt) {
      kill(pid, SIGKILL);
      killAt = -1;
    }
    if (now >= hangAt) {
      kill(pid, SIGKILL);
      outcome.timedOut = true;
      break;
    }
    const std::int64_t until = killAt >= 0 ? std::min(killAt, hangAt) : hangAt;
    const timespec wait{time_t((until - now) / 1'000'000'000), long((until - now) % 1'000'000'000)};
    pollfd p{pipeFds[0], POLLIN, 0};
    const int ready = ppoll(&p, 1, &wait, nullptr);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n > 0) {
      data.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      open = false;
    }
  }
  close(pipeFds[0]);
  int status = 0;
  if (pid > 0) {
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  outcome.seconds = double(Now() - start) / 1e9;
  outcome.exited = WIFEXITED(status);
  outcome.exitCode = outcome.exited ? WEXITSTATUS(status) : -1;
  outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  outcome.events = Decode(data);
  return outcome;
}

}  // namespace sw::test
