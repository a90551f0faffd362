#pragma once

#include <string>

#include "platform/Registry.h"
#include "platform/Ui.h"

namespace sw::RegAPI {

// Deletes the key below the root and tells the user the outcome; a run-time failure inside is
// shown as its description. Nothing reaches the caller.
void DeleteRegKey(IUi& ui, IRegistry& registry, RegRoot& hKey, std::string& strPath);

}  // namespace sw::RegAPI
