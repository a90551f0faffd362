#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/Registry.h"

namespace sw {

// HKEY_CURRENT_USER of the user's Wine prefix. A prefix is never created, updated or populated,
// and no Wine program is started where that could happen.
//
// While a wineserver runs for the prefix it holds the registry and writes user.reg back when it
// exits, so the key is deleted through Wine's own "reg delete", which asks that server. Otherwise
// (no wineserver: the usual case, and always for a folder that only holds a user.reg) the key's
// sections are removed from user.reg directly, which is what Wine reads when it next starts.
class WineRegistry : public IRegistry {
 public:
  // What the user sees while Wine's "reg delete" runs (a second or so): busy(true) before it
  // starts, progress() every few milliseconds while it runs, busy(false) after. Either may be
  // empty.
  struct Feedback {
    std::function<void(bool)> busy;
    std::function<void()> progress;
  };

  // The wineProgram argument that means "no Wine here".
  static std::optional<std::string> NoWine() { return std::string(); }

  // prefix: the Wine prefix directory; empty takes $WINEPREFIX, else ~/.wine.
  // wineProgram: the wine launcher to run; nullopt looks for "wine" on the PATH at each deletion;
  // an empty string (NoWine()) means there is none.
  // wineLimit: how long Wine's "reg delete" may take before it is ended and the deletion refused.
  explicit WineRegistry(std::string prefix = {},
                        std::optional<std::string> wineProgram = std::nullopt,
                        Feedback feedback = {},
                        std::chrono::milliseconds wineLimit = std::chrono::seconds(30));

  // Refused (non-zero, nothing run or changed): a root other than HKEY_CURRENT_USER; a key path
  // that is empty, holds an empty component or a NUL; no prefix directory or no user.reg in it.
  // The prefix directory is opened once and every step acts in that directory. With a wineserver
  // running for the prefix: refused without Wine, for a prefix that the running user does not own,
  // when Wine has not made the prefix (system.reg and user.reg), when starting Wine would update
  // the prefix first (its .update-timestamp does not match the installed Wine), or when Wine's
  // "reg delete" fails or has not ended within wineLimit (it is then ended).
  // Without one: refused for no such key or a user.reg that cannot be read or replaced.
  long DeleteKey(RegRoot root, const std::string& subKey) override;

 private:
  std::string prefix_;
  std::optional<std::string> wine_;
  Feedback feedback_;
  std::chrono::milliseconds wineLimit_;
};

}  // namespace sw
