/*
 * Supplies what registry deletion tests compare: a user.reg before and after the key is deleted,
 * the messages shown for success and refusal, and a picture of a directory tree.
 * DeleteThroughRegApi runs the deletion against a given registry and returns the logged events, to
 * be held against DeletedMessage or RefusedMessage. Snapshots taken before and after show which
 * entries changed.
 */
#include "posix/registry/RegFixture.h"

#include "ie/RegAPI.h"
#include "support/TempTree.h"

namespace sw::test {

// TypedURLsX only begins with the key's name and has to survive, while the subkey TypedURLs\\Extra
// goes with the key; a bare prefix match would remove all three. In this raw string each double
// backslash is two characters, as in the file.
const std::string kUserRegWithKey = R"(WINE REGISTRY Version 2
;; All keys relative to REGISTRY\\User\\S-1-5-21-0-0-0-1000

#arch=win64

[Software\\Microsoft\\Internet Explorer\\Main] 1797317515
#time=1dd8c60c5d6fce0
"Start Page"="about:blank"

[Software\\Microsoft\\Internet Explorer\\TypedURLs] 1797317516
#time=1dd8c60c5d6fce1
"url1"="http://a.example/"
"url2"="http://b.example/"

[Software\\Microsoft\\Internet Explorer\\TypedURLs\\Extra] 1797317516
"x"=dword:00000001

[Software\\Microsoft\\Internet Explorer\\TypedURLsX] 1797317517
"kept"="1"
)";

const std::string kUserRegWithoutKey = R"(WINE REGISTRY Version 2
;; All keys relative to REGISTRY\\User\\S-1-5-21-0-0-0-1000

#arch=win64

[Software\\Microsoft\\Internet Explorer\\Main] 1797317515
#time=1dd8c60c5d6fce0
"Start Page"="about:blank"

[Software\\Microsoft\\Internet Explorer\\TypedURLsX] 1797317517
"kept"="1"
)";

Event DeletedMessage() {
  return Message("Successful!  Please restart Internet Explorer.  The history will be killed.", 0,
                 "Successful!");
}

Event RefusedMessage() {
  return Message("Could not delete key.  (The history may have already been killed)", 0, "Error");
}

std::vector<Event> DeleteThroughRegApi(IRegistry& registry, const std::string& key) {
  std::vector<Event> log;
  // Writes into log through the pointer, so log is declared first and outlives it.
  ScriptedUi ui(&log);
  RegRoot root = kHkeyCurrentUser;
  std::string path = key;
  RegAPI::DeleteRegKey(ui, registry, root, path);
  return log;
}

std::map<std::string, std::string> Snapshot(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> entries;
  // A missing root gives an empty map, the same as an empty directory.
  if (!fs::exists(fs::symlink_status(root))) return entries;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
    const std::string rel = fs::relative(e.path(), root).string();
    // Tested first because is_directory follows links and would record a link to a directory as
    // "dir". The iterator does not descend into such links, so their targets' contents stay out.
    if (e.is_symlink()) {
      entries[rel] = "link:" + fs::read_symlink(e.path()).string();
    } else if (e.is_directory()) {
      entries[rel] = "dir";
    } else {
      entries[rel] = "file:" + ReadBytes(e.path());
    }
  }
  return entries;
}

}  // namespace sw::test
