// "Kill Netscape History" as the user waits for it: the real program in its own X server, driven
// by keys, against the same operation in-process and the standard tools on the same tree.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "Bench.h"
#include "BenchRig.h"
#include "Fixtures.h"
#include "XSession.h"

extern char** environ;

namespace sw::bench {
namespace {

constexpr const char* kPromptTitle = "Goto root Netscape dir OR click Save to SEARCH";
constexpr double kStepTimeout = 120;  // seconds for any one step of the window's run

std::string Summary(size_t profiles) {
  return "Successful!   " + std::to_string(profiles) +
         " profile(s) protected with Scrubwarden.  The URL history was killed.  ";
}

// The program, started on the X server with a Wine prefix whose C: drive holds the tree, so that
// the prompt opens on the tree's root and Enter chooses it.
class Program {
 public:
  Program(const XSession& x, const std::string& work) {
    const std::vector<std::string> extra = {"DISPLAY=" + x.DisplayName(),
                                            "QT_QPA_PLATFORM=xcb",
                                            "WINEPREFIX=" + work + "/prefix",
                                            "HOME=" + work + "/home",
                                            "TMPDIR=" + work + "/tmp",
                                            "XDG_RUNTIME_DIR=" + work + "/run",
                                            "XDG_CONFIG_HOME=" + work + "/home/.config"};
    std::vector<std::string> env(extra);
    for (char** e = environ; *e != nullptr; ++e) {
      const char* eq = std::strchr(*e, '=');
      const std::string name(*e, eq ? static_cast<size_t>(eq - *e) : std::strlen(*e));
      bool replaced = name == "DBUS_SESSION_BUS_ADDRESS" || name == "WAYLAND_DISPLAY";
      for (const std::string& x : extra) replaced |= x.compare(0, name.size() + 1, name + "=") == 0;
      if (!replaced) env.emplace_back(*e);
    }
    std::vector<char*> envp, argv = {const_cast<char*>(SCRUBWARDEN_PROGRAM), nullptr};
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = work + "/program.log";
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Program() { Kill(); }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool Started() const { return pid_ > 0; }

  // Ends it at once (its work is done when the box shows) and returns its peak resident memory.
  long Kill() {
    if (pid_ <= 0) return 0;
    kill(pid_, SIGKILL);
    struct rusage usage {};
    while (wait4(pid_, nullptr, 0, &usage) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return usage.ru_maxrss;
  }

 private:
  pid_t pid_ = -1;
};

// Waits for the next titled window to map and checks its title.
std::string Expect(XSession& x, const std::string& title, XSession::Mapped& mapped) {
  if (!x.NextMapped(kStepTimeout, mapped)) return "no window \"" + title + "\" appeared";
  if (mapped.title != title)
    return "\"" + mapped.title + "\" appeared instead of \"" + title + "\"";
  return "";
}

// One run in the window: start, Space on the focused "Kill Netscape History", then Enter in the
// prompt; timed from that Enter to the map of the box that reports the end.
Sample WindowRun(XSession& x, const std::string& work) {
  if (*SCRUBWARDEN_PROGRAM == '\0') return Sample{0, 0, "built without the window"};
  Program program(x, work);
  if (!program.Started()) return Sample{0, 0, "cannot start " SCRUBWARDEN_PROGRAM};
  XSession::Mapped main, prompt, box;
  std::string error = Expect(x, kMainCaption, main);
  if (error.empty()) {
    x.Focus(main.window);
    x.Key("space");
    error = Expect(x, kPromptTitle, prompt);
  }
  Sample s;
  if (error.empty()) {
    x.Focus(prompt.window);
    const double start = XSession::Now();
    x.Key("Return");
    error = Expect(x, "Successful!", box);
    s.seconds = box.at - start;
  }
  s.peakKb = program.Kill();
  s.error = error;
  return s;
}

}  // namespace

std::vector<Row> WindowRows(const Options& o, const std::string& work) {
  std::unique_ptr<XSession> x;
  std::string xError;
  try {
    x = std::make_unique<XSession>();
  } catch (const std::exception& e) {
    xError = e.what();
  }
  // The prefix's C: drive is a plain folder; the prompt starts in its "Program Files".
  const std::string root = work + "/prefix/dosdevices/c:/Program Files";
  MakeDirs(root);
  for (const char* dir : {"/home", "/tmp", "/run"}) MakeDirs(work + dir);
  chmod((work + "/run").c_str(), 0700);
  Progress("window: building %zu directories with %zu profiles...\n", o.dirs, o.profiles);
  const size_t made = MakeSearchTree(root, o.dirs, o.profiles, o.filesPerLeaf);
  SyncFileSystem(root);

  Side window{"Scrubwarden window", {}}, inProcess{"the same operation in-process", {}},
      find{"`find ROOT -iname prefs.js`", {}}, fd{FdName(), {}};
  // find is one thread, held to one processor a round. The program's search reads ahead on
  // threads of its own, so it runs on every processor, in the window and in-process alike, as
  // fdfind and Xvfb do.
  ProcessorTurns cpu;
  const Run runWindow = [&] {
    return x ? WindowRun(*x, work) : Sample{0, 0, "no X server: " + xError};
  };
  const Run runInProcess = [&] {
    return InChild([&] {
      BenchRig rig(root + "/");
      rig.main.cmdKillNS_Click();
      if (rig.ui.messages != std::vector<std::string>{Summary(o.profiles)}) {
        return "unexpected message: " +
               (rig.ui.messages.empty() ? "none" : rig.ui.messages.front());
      }
      return std::string();
    });
  };
  auto tool = [&](std::vector<std::string> argv) -> Run {
    return [&o, argv] {
      size_t lines = 0;
      Sample s = RunTool(argv, {}, &lines);
      if (s.error.empty() && lines != o.profiles) {
        s.error = argv[0] + " found " + std::to_string(lines) + ", expected " +
                  std::to_string(o.profiles);
      }
      return s;
    };
  };
  const Run runFind = cpu.Hold(tool({"find", root, "-iname", "prefs.js"}));
  const Run runFd = tool({"fdfind", "-u", "-g", "prefs.js", root});
  if (cpu.Count() > 1) Progress("window: find on one processor a round, in turn\n");
  // Caches warm, and every profile rewritten once, so each round does the same work.
  for (const Run* run : {&runWindow, &runInProcess, &runFind, &runFd}) (*run)();
  SyncFileSystem(root);
  PairedRounds(
      o.rounds, {{&window, runWindow}, {&inProcess, runInProcess}, {&find, runFind}, {&fd, runFd}},
      nullptr, [&] { SyncFileSystem(root); }, &cpu);

  const std::string work1 =
      "\"Kill Netscape History\" in the real window under Xvfb, from Enter in the prompt to the "
      "\"Successful!\" box, over " +
      std::to_string(made) + " directories holding " + std::to_string(o.profiles) + " profiles";
  return {Row{work1, window, inProcess, Target::kRatioAtMost, 1.15},
          Row{"the same, in the window", window, find, Target::kRatioAtMost, 0.6},
          Row{"the same, in the window", window, fd, Target::kNone, 0}};
}

}  // namespace sw::bench
