#include "XSession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace sw::bench {
namespace {

constexpr int kDisplayFd = 3;  // where Xvfb writes the number of the display it took

Display* D(void* dpy) { return static_cast<Display*>(dpy); }

// A window may be gone by the time its title is read (a popup that closed at once); Xlib's own
// handler would end the benchmark for that.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// Reads the display number Xvfb writes once it accepts connections; "" when it ended first.
std::string ReadDisplayNumber(int fd, double timeoutSeconds) {
  std::string number;
  const double end = XSession::Now() + timeoutSeconds;
  for (;;) {
    struct pollfd p {
      fd, POLLIN, 0
    };
    const int left = static_cast<int>((end - XSession::Now()) * 1000);
    if (left <= 0 || poll(&p, 1, left) <= 0) return "";
    char c;
    const ssize_t n = read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return "";
    if (c == '\n') return number;
    number += c;
  }
}

}  // namespace

double XSession::Now() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

XSession::XSession() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], kDisplayFd);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> argv = {"Xvfb",      "-displayfd", std::to_string(kDisplayFd),
                                   "-screen",   "0",          "1280x1024x24",
                                   "-nolisten", "tcp"};
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  const int spawned = posix_spawnp(&server_, "Xvfb", &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    server_ = -1;
    throw std::runtime_error("cannot start Xvfb");
  }
  const std::string number = ReadDisplayNumber(fds[0], 30);
  close(fds[0]);
  if (!number.empty()) {
    display_ = ":" + number;
    dpy_ = XOpenDisplay(display_.c_str());
  }
  int event, error, major, minor;
  if (dpy_ == nullptr || !XTestQueryExtension(D(dpy_), &event, &error, &major, &minor)) {
    Close();
    throw std::runtime_error("Xvfb did not start, or has no XTest");
  }
  XSetErrorHandler(&IgnoreError);
  XSelectInput(D(dpy_), DefaultRootWindow(D(dpy_)), SubstructureNotifyMask);
  XSync(D(dpy_), False);
}

XSession::~XSession() { Close(); }

void XSession::Close() {
  if (dpy_ != nullptr) XCloseDisplay(D(dpy_));
  dpy_ = nullptr;
  if (server_ > 0) {
    kill(server_, SIGTERM);
    while (waitpid(server_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  server_ = -1;
}

bool XSession::NextMapped(double timeoutSeconds, Mapped& out) {
  Display* dpy = D(dpy_);
  const double end = Now() + timeoutSeconds;
  for (;;) {
    while (XPending(dpy) > 0) {
      XEvent e;
      XNextEvent(dpy, &e);
      const double at = Now();
      if (e.type != MapNotify || e.xmap.event != DefaultRootWindow(dpy)) continue;
      std::string title = Title(e.xmap.window);
      if (title.empty()) continue;
      out = Mapped{e.xmap.window, std::move(title), at};
      return true;
    }
    struct pollfd p {
      ConnectionNumber(dpy), POLLIN, 0
    };
    const int left = static_cast<int>((end - Now()) * 1000);
    if (left <= 0) return false;
    if (poll(&p, 1, left) < 0 && errno != EINTR) return false;
  }
}

std::string XSession::Title(unsigned long window) {
  Display* dpy = D(dpy_);
  // The UTF-8 name first; the plain one for windows that have only that.
  const Atom utf8Name = XInternAtom(dpy, "_NET_WM_NAME", False);
  for (const Atom name : {utf8Name, static_cast<Atom>(XA_WM_NAME)}) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, window, name, 0, 1024, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr) {
      std::string title(reinterpret_cast<const char*>(data), format == 8 ? count : 0);
      XFree(data);
      if (!title.empty()) return title;
    }
  }
  return "";
}

void XSession::Focus(unsigned long window) {
  XSetInputFocus(D(dpy_), window, RevertToParent, CurrentTime);
  XSync(D(dpy_), False);
}

void XSession::Key(const char* keysym) {
  Display* dpy = D(dpy_);
  const KeyCode code = XKeysymToKeycode(dpy, XStringToKeysym(keysym));
  XTestFakeKeyEvent(dpy, code, True, CurrentTime);
  XTestFakeKeyEvent(dpy, code, False, CurrentTime);
  XFlush(dpy);
}

}  // namespace sw::bench
