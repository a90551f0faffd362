#include "logic/netscape/NetscapeRig.h"

#include <gtest/gtest.h>

namespace sw::test {

bool UnusedFileSystem::PathExists(const std::string& path) {
  ADD_FAILURE() << "PathExists " << path;
  return false;
}
bool UnusedFileSystem::AnyFileMatches(const std::string& pattern) {
  ADD_FAILURE() << "AnyFileMatches " << pattern;
  return false;
}
bool UnusedFileSystem::DeleteFiles(const std::string& pattern) {
  ADD_FAILURE() << "DeleteFiles " << pattern;
  return false;
}
void UnusedFileSystem::CopyFileTo(const std::string& source, const std::string&) {
  ADD_FAILURE() << "CopyFileTo " << source;
}
void UnusedFileSystem::RenameFile(const std::string& oldPath, const std::string&) {
  ADD_FAILURE() << "RenameFile " << oldPath;
}
void UnusedFileSystem::OpenTextFile(const std::string& path, OpenMode, int) {
  ADD_FAILURE() << "OpenTextFile " << path;
}
std::string UnusedFileSystem::ReadTextLine(int) {
  ADD_FAILURE() << "ReadTextLine";
  return "";
}
void UnusedFileSystem::WriteTextLine(int, const std::string&) { ADD_FAILURE() << "WriteTextLine"; }
bool UnusedFileSystem::AtEndOfFile(int) {
  ADD_FAILURE() << "AtEndOfFile";
  return true;
}
void UnusedFileSystem::CloseTextFile(int) { ADD_FAILURE() << "CloseTextFile"; }

}  // namespace sw::test
