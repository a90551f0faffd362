#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/FindApi.h"
#include "platform/RunTimeError.h"

namespace swtest {

// A file system that answers the probes from two sets and records the deletions; with failure
// set, every call raises it.
class FakeFileSystem : public sw::IFileSystem {
 public:
  bool PathExists(const std::string& path) override;
  bool AnyFileMatches(const std::string& pattern) override;
  bool DeleteFiles(const std::string& pattern) override;
  void CopyFileTo(const std::string& source, const std::string& target) override;
  void RenameFile(const std::string& oldPath, const std::string& newPath) override;
  void OpenTextFile(const std::string& path, sw::OpenMode mode, int fileNumber) override;
  std::string ReadTextLine(int fileNumber) override;
  void WriteTextLine(int fileNumber, const std::string& text) override;
  bool AtEndOfFile(int fileNumber) override;
  void CloseTextFile(int fileNumber) override;

  std::set<std::string> existing;  // paths that PathExists finds
  std::set<std::string> matching;  // patterns that AnyFileMatches finds
  std::vector<std::string> probed;
  std::vector<std::string> deleted;
  std::optional<sw::RunTimeError> failure;

 private:
  void FailIfAsked() const;
};

// A directory search that finds nothing.
class EmptyFindApi : public sw::IFindApi {
 public:
  sw::FindHandle FirstEntry(const std::string&, sw::FindData&) override {
    return sw::kInvalidFindHandle;
  }
  bool NextEntry(sw::FindHandle, sw::FindData&) override { return false; }
  bool EntryDetails(sw::FindHandle, sw::FindData&) override { return false; }
  bool CloseSearch(sw::FindHandle) override { return true; }
  bool ToLocalFileTime(const sw::FileTime& utc, sw::FileTime& local) override {
    local = utc;
    return true;
  }
  bool ToSystemTime(const sw::FileTime&, sw::SystemTime&) override { return false; }
};

}  // namespace swtest
