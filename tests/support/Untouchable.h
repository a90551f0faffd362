#pragma once

#include <string>

#include "platform/FileSystem.h"
#include "platform/FindApi.h"

namespace sw::test {

// File services that the code under test must not reach: every call fails the test, naming it.
class UntouchableFileSystem : public IFileSystem {
 public:
  std::string ResolveFolder(const std::string& dir) override;
  bool PathExists(const std::string& path) override;
  bool AnyFileMatches(const std::string& pattern) override;
  bool DeleteFiles(const std::string& pattern) override;
  void CopyFileTo(const std::string& source, const std::string& target) override;
  void RenameFile(const std::string& oldPath, const std::string& newPath) override;
  void OpenTextFile(const std::string& path, OpenMode mode, int fileNumber) override;
  std::string ReadTextLine(int fileNumber) override;
  void WriteTextLine(int fileNumber, const std::string& text) override;
  bool AtEndOfFile(int fileNumber) override;
  void CloseTextFile(int fileNumber) override;
};

// A finder that the code under test must not reach: every call fails the test, naming it.
class UntouchableFindApi : public IFindApi {
 public:
  FindHandle FirstEntry(const std::string& pattern, FindData& data) override;
  bool NextEntry(FindHandle handle, FindData& data) override;
  bool EntryDetails(FindHandle handle, FindData& data) override;
  bool CloseSearch(FindHandle handle) override;
  bool ToLocalFileTime(const FileTime& utc, FileTime& local) override;
  bool ToSystemTime(const FileTime& time, SystemTime& system) override;
  void BeginListingScope() override;
  void EndListingScope() override;
};

}  // namespace sw::test
