#pragma once

#include <optional>
#include <string>

#include "platform/Registry.h"

namespace sw {

// HKEY_CURRENT_USER of the user's Wine prefix. With wine on the PATH the key is deleted through
// Wine's own "reg delete" (so a running wineserver sees it); else the prefix's user.reg is edited
// in place. A prefix is never created.
class WineRegistry : public IRegistry {
 public:
  // The wineProgram argument that means "no Wine here": user.reg is edited.
  static std::optional<std::string> NoWine() { return std::string(); }

  // prefix: the Wine prefix directory; empty takes $WINEPREFIX, else ~/.wine.
  // wineProgram: the wine launcher to run; nullopt looks for "wine" on the PATH at each deletion;
  // an empty string (NoWine()) edits user.reg without Wine.
  explicit WineRegistry(std::string prefix = {},
                        std::optional<std::string> wineProgram = std::nullopt);

  // Refused (non-zero, nothing run or changed): a root other than HKEY_CURRENT_USER; a key path
  // that is empty, holds an empty component or a NUL; no prefix directory or no user.reg in it;
  // Wine's "reg delete" failing; without Wine, no such key or a user.reg that cannot be read or
  // replaced.
  long DeleteKey(RegRoot root, const std::string& subKey) override;

 private:
  std::string prefix_;
  std::optional<std::string> wine_;
};

}  // namespace sw
