// The search over a tree four times the size of the timed one, below a long root: its peak memory,
// and how often it read each directory, counted from the system calls it made.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <unordered_set>

#include "Bench.h"
#include "Fixtures.h"

namespace sw::bench {
namespace {

// A root of 80 characters below the work folder: earlier searches read directories twice once the
// root's length pushed their kept listings past a cap.
constexpr const char* kLongName =
    "a-root-whose-name-is-as-long-as-a-deep-home-folder-ever-gets-on-a-machine-like-1";

std::string ThisProgram() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

// One system call of a trace written by `strace -f -y`: its name, its first argument's descriptor
// and path, and its result, whether on one line or split into "unfinished" and "resumed".
struct Call {
  std::string name;
  long fd = -1;
  std::string path;
  long result = -1;
};

// "12<path>" at `text`: the descriptor and the path strace shows for it.
long DescriptorAt(const std::string& text, size_t at, std::string* path) {
  char* end = nullptr;
  const long fd = std::strtol(text.c_str() + at, &end, 10);
  if (end == text.c_str() + at) return -1;
  if (path != nullptr && *end == '<') {
    const char* close = std::strchr(end, '>');
    if (close != nullptr) path->assign(static_cast<const char*>(end + 1), close);
  }
  return fd;
}

// Where the result of the call on `line` begins, or npos. strace pads a short call with spaces up
// to the " = ", so the closing parenthesis may stand well before it.
size_t ResultAt(const std::string& line) {
  for (size_t at = line.rfind(" = "); at != std::string::npos && at > 0;
       at = line.rfind(" = ", at - 1)) {
    const size_t close = line.find_last_not_of(' ', at);
    if (close != std::string::npos && line[close] == ')') return at + 3;
  }
  return std::string::npos;
}

class TraceReader {
 public:
  // Reads one line; true with `call` filled when it completes a call or starts a close.
  bool Line(const std::string& line, Call& call) {
    size_t p = line.find(' ');
    if (p == std::string::npos) return false;
    const std::string pid = line.substr(0, p);
    p = line.find_first_not_of(' ', p);  // strace pads the pid to a width
    if (p == std::string::npos) return false;
    if (line.compare(p, 4, "<...") == 0) {
      const auto it = pending_.find(pid);
      if (it == pending_.end()) return false;
      call = it->second;
      pending_.erase(it);
    } else {
      const size_t open = line.find('(', p);
      if (open == std::string::npos) return false;
      call = Call{line.substr(p, open - p), -1, {}, -1};
      call.fd = DescriptorAt(line, open + 1, &call.path);
      if (line.find("<unfinished ...>") != std::string::npos) {
        // A close gives its descriptor up as it starts: another thread may open the number again
        // before the close's end is written.
        if (call.name == "close") return true;
        pending_[pid] = call;
        return false;
      }
    }
    const size_t eq = ResultAt(line);
    if (eq == std::string::npos) return false;
    call.result = DescriptorAt(line, eq, nullptr);
    return true;
  }

 private:
  std::map<std::string, Call> pending_;
};

// Directory reads in the trace: a read is the first getdents64 on a descriptor since it was
// opened (or rewound to the start).
ReadCount CountReads(const std::string& trace) {
  std::ifstream in(trace);
  std::string line;
  TraceReader reader;
  std::unordered_set<long> fresh;
  std::unordered_set<std::string> read;
  ReadCount count;
  Call call;
  while (std::getline(in, line)) {
    if (!reader.Line(line, call)) continue;
    if (call.name == "getdents64") {
      if (call.result >= 0 && fresh.erase(call.fd) != 0) {
        ++count.reads;
        read.insert(call.path);
      }
    } else if (call.name == "close") {
      fresh.erase(call.fd);
    } else if (call.name == "lseek") {
      if (call.result == 0) fresh.insert(call.fd);
    } else if (call.result >= 0) {  // openat, openat2, dup, fcntl(F_DUPFD): a new descriptor
      fresh.insert(call.result);
    }
  }
  count.distinct = read.size();
  return count;
}

// CountReads in a child of its own: the paths it keeps would otherwise stay in this process's heap,
// and every process started after it would begin with them in its peak.
ReadCount CountReadsApart(const std::string& trace) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return {};
  }
  if (pid == 0) {
    close(fds[0]);
    const ReadCount count = CountReads(trace);
    const bool sent = write(fds[1], &count, sizeof count) == static_cast<ssize_t>(sizeof count);
    _exit(sent ? 0 : 1);
  }
  close(fds[1]);
  ReadCount count;
  if (read(fds[0], &count, sizeof count) != static_cast<ssize_t>(sizeof count)) count = {};
  close(fds[0]);
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  return count;
}

}  // namespace

int SearchOnceMain(int argc, char** argv) {
  if (argc != 4) return 2;
  const std::string error = SearchOnce(argv[2], std::strtoul(argv[3], nullptr, 10));
  if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
  return error.empty() ? 0 : 1;
}

std::vector<Row> ScaleRows(const Options& o, const std::string& work) {
  if (o.scaleDirs == 0) return {};
  const std::string root = work + "/" + kLongName;
  MakeDirs(root);
  Progress("search: building %zu directories with %zu profiles below a root of %zu characters...\n",
           o.scaleDirs, o.profiles, root.size());
  const size_t made = MakeSearchTree(root, o.scaleDirs, o.profiles, 1);
  SyncFileSystem(root);
  const Run runOurs = [&] { return InChild([&] { return SearchOnce(root, o.profiles); }); };
  runOurs();  // caches warm
  Side ours{"Scrubwarden", {}};
  PairedRounds(std::min<size_t>(o.rounds, 3), {{&ours, runOurs}}, nullptr, nullptr);

  Progress("search: counting its directory reads under strace...\n");
  const std::string trace = work + "/search.trace";
  Sample traced = RunTool({"strace", "-f", "-qq", "-y", "--seccomp-bpf", "-e",
                           "trace=openat,openat2,getdents64,lseek,close,dup,dup2,dup3,fcntl", "-o",
                           trace, ThisProgram(), "--search-once", root, std::to_string(o.profiles)},
                          {});
  ReadCount count = CountReadsApart(trace);
  count.directories = made + 1;  // with the root
  RemoveTree(trace);
  RemoveTree(root);
  return {Row{"peak memory of the search at " + std::to_string(made) + " directories, root of " +
                  std::to_string(root.size()) + " characters",
              ours,
              {},
              Target::kPeakAtMost,
              64},
          Row{"directories read by the same search",
              {"Scrubwarden", {traced}},
              {},
              Target::kEachReadOnce,
              0,
              count}};
}

}  // namespace sw::bench
