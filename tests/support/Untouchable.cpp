#include "support/Untouchable.h"

#include <gtest/gtest.h>

namespace sw::test {

std::string UntouchableFileSystem::ResolveFolder(const std::string& dir) {
  ADD_FAILURE() << "ResolveFolder " << dir;
  return dir;
}
bool UntouchableFileSystem::PathExists(const std::string& path) {
  ADD_FAILURE() << "PathExists " << path;
  return false;
}
bool UntouchableFileSystem::AnyFileMatches(const std::string& pattern) {
  ADD_FAILURE() << "AnyFileMatches " << pattern;
  return false;
}
bool UntouchableFileSystem::DeleteFiles(const std::string& pattern) {
  ADD_FAILURE() << "DeleteFiles " << pattern;
  return false;
}
void UntouchableFileSystem::CopyFileTo(const std::string& source, const std::string&) {
  ADD_FAILURE() << "CopyFileTo " << source;
}
void UntouchableFileSystem::RenameFile(const std::string& oldPath, const std::string&) {
  ADD_FAILURE() << "RenameFile " << oldPath;
}
void UntouchableFileSystem::OpenTextFile(const std::string& path, OpenMode, int) {
  ADD_FAILURE() << "OpenTextFile " << path;
}
std::string UntouchableFileSystem::ReadTextLine(int) {
  ADD_FAILURE() << "ReadTextLine";
  return "";
}
void UntouchableFileSystem::WriteTextLine(int, const std::string&) {
  ADD_FAILURE() << "WriteTextLine";
}
bool UntouchableFileSystem::AtEndOfFile(int) {
  ADD_FAILURE() << "AtEndOfFile";
  return true;
}
void UntouchableFileSystem::CloseTextFile(int) { ADD_FAILURE() << "CloseTextFile"; }

FindHandle UntouchableFindApi::FirstEntry(const std::string& pattern, FindData&) {
  ADD_FAILURE() << "FirstEntry " << pattern;
  return kInvalidFindHandle;
}
bool UntouchableFindApi::NextEntry(FindHandle, FindData&) {
  ADD_FAILURE() << "NextEntry";
  return false;
}
bool UntouchableFindApi::EntryDetails(FindHandle, FindData&) {
  ADD_FAILURE() << "EntryDetails";
  return false;
}
bool UntouchableFindApi::CloseSearch(FindHandle) {
  ADD_FAILURE() << "CloseSearch";
  return false;
}
bool UntouchableFindApi::ToLocalFileTime(const FileTime&, FileTime&) {
  ADD_FAILURE() << "ToLocalFileTime";
  return false;
}
bool UntouchableFindApi::ToSystemTime(const FileTime&, SystemTime&) {
  ADD_FAILURE() << "ToSystemTime";
  return false;
}
void UntouchableFindApi::BeginListingScope() { ADD_FAILURE() << "BeginListingScope"; }
void UntouchableFindApi::EndListingScope() { ADD_FAILURE() << "EndListingScope"; }

}  // namespace sw::test
