#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "support/Scripted.h"

namespace sw::test {

inline const std::string kTypedUrlsKey = "Software\\Microsoft\\Internet Explorer\\TypedURLs";

// A user.reg holding the typed-URL key with values and a subkey, between other keys.
extern const std::string kUserRegWithKey;
// The same file without the typed-URL key and its subkey, every other byte as it was.
extern const std::string kUserRegWithoutKey;

// What the user sees after each outcome of a deletion.
Event DeletedMessage();
Event RefusedMessage();

// Deletes the typed-URL key (or the key given) through RegAPI::DeleteRegKey; the messages shown.
std::vector<Event> DeleteThroughRegApi(IRegistry& registry, const std::string& key = kTypedUrlsKey);

// Every entry below root by relative path: "dir", "link:<target>" or "file:<bytes>".
std::map<std::string, std::string> Snapshot(const std::filesystem::path& root);

}  // namespace sw::test
