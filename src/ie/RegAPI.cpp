#include "ie/RegAPI.h"

#include "platform/RunTimeError.h"

namespace sw::RegAPI {

void DeleteRegKey(IUi& ui, IRegistry& registry, RegRoot& hKey, std::string& strPath) {
  try {
    if (registry.DeleteKey(hKey, strPath) == 0) {
      ui.ShowMessage("Successful!  Please restart Internet Explorer.  The history will be killed.",
                     mb::kOkOnly, std::string("Successful!"));
    } else {
      ui.ShowMessage("Could not delete key.  (The history may have already been killed)",
                     mb::kOkOnly, std::string("Error"));
    }
  } catch (const RunTimeError& e) {
    ui.ShowMessage(e.Description(), mb::kOkOnly);
  }
}

}  // namespace sw::RegAPI
