#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/common/NumberedTextFiles.h"
#include "platform/common/WrittenTally.h"

namespace sw {

// File services over the wide API, with the guarantees of every platform: wildcards in the last
// component only (matched by the program's own rules), names without regard to case, a reparse
// point never followed in any component below the drive's root (each path is opened component by
// component from its parent's handle, and the call acts through that handle: one above the entry
// raises 75), deleted as itself, and a folder that is one holding nothing. Paths go to Windows in
// the \\?\ form, so their length is bounded only by Windows' 32,767 characters; a longer path, a
// device name or a path that is not UTF-8 raises a run-time error naming it. Under Wine, unless
// the user trusts the tree (win32::RefusesToChange), a call that would delete, rename or write a
// file raises 75 naming the first such file before it changes anything.
class Win32FileSystem : public NumberedTextFiles {
 public:
  Win32FileSystem();
  ~Win32FileSystem() override;

  // Follows links in the chosen folder's own path, once; the path as given when it cannot.
  std::string ResolveFolder(const std::string& dir) override;
  bool PathExists(const std::string& path) override;
  bool AnyFileMatches(const std::string& pattern) override;
  bool DeleteFiles(const std::string& pattern) override;
  void CopyFileTo(const std::string& source, const std::string& target) override;
  void RenameFile(const std::string& oldPath, const std::string& newPath) override;
  void RemoveWrittenFile(const std::string& path) override;

 protected:
  std::unique_ptr<IByteStream> OpenByteStream(const std::string& path, OpenMode mode) override;

 private:
  // The files written as text files, by path: the volume and index of each, so that a rename
  // moves the file written and not whatever bears its name by then, what was written into it, and
  // the spelling it was opened by, the one it is looked at by again.
  struct WrittenId {
    unsigned long volume, high, low;
    std::shared_ptr<WrittenTally> tally;
    std::wstring name;
  };
  std::map<std::string, WrittenId> written_;
};

}  // namespace sw
