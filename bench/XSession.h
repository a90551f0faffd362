#pragma once

#include <sys/types.h>

#include <string>

namespace sw::bench {

// A private X server (Xvfb) and one connection to it that sends keys through XTest and hears of
// every top-level window the moment the server maps it. There is no window manager: windows are
// not reparented, and the focus goes where it is given.
class XSession {
 public:
  // Starts Xvfb on a display it chooses itself; throws std::runtime_error when it cannot.
  XSession();
  // Closes the connection and ends the server.
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  const std::string& DisplayName() const { return display_; }  // ":N"

  struct Mapped {
    unsigned long window = 0;
    std::string title;
    double at = 0;  // the monotonic time (see Now) at which the map event arrived
  };
  // Waits for the next top-level window to map that has a title (menus and other title-less
  // popups are passed over). False when none did within the time.
  bool NextMapped(double timeoutSeconds, Mapped& out);

  // Gives the window the keyboard focus.
  void Focus(unsigned long window);
  // Presses and releases the key (a keysym name such as "space" or "Return") and sends both at
  // once.
  void Key(const char* keysym);

  // Seconds of the monotonic clock.
  static double Now();

 private:
  void Close();
  std::string Title(unsigned long window);

  pid_t server_ = -1;
  std::string display_;
  void* dpy_ = nullptr;  // Display*, kept out of this header with the rest of Xlib
};

}  // namespace sw::bench
