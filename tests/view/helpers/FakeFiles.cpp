#include "view/helpers/FakeFiles.h"

namespace swtest {

void FakeFileSystem::FailIfAsked() const {
  if (failure) throw *failure;
}

bool FakeFileSystem::PathExists(const std::string& path) {
  FailIfAsked();
  probed.push_back(path);
  return existing.count(path) > 0;
}

bool FakeFileSystem::AnyFileMatches(const std::string& pattern) {
  FailIfAsked();
  probed.push_back(pattern);
  return matching.count(pattern) > 0;
}

bool FakeFileSystem::DeleteFiles(const std::string& pattern) {
  FailIfAsked();
  deleted.push_back(pattern);
  return true;
}

// The window tests never reach the text files; a call means the test set up the wrong run.
void FakeFileSystem::CopyFileTo(const std::string& source, const std::string&) {
  throw sw::RunTimeError(sw::err::kPathFileAccessError, "FakeFileSystem", "copy " + source);
}
void FakeFileSystem::RenameFile(const std::string& oldPath, const std::string&) {
  throw sw::RunTimeError(sw::err::kPathFileAccessError, "FakeFileSystem", "rename " + oldPath);
}
void FakeFileSystem::OpenTextFile(const std::string& path, sw::OpenMode, int) {
  throw sw::RunTimeError(sw::err::kFileNotFound, "FakeFileSystem", "open " + path);
}
std::string FakeFileSystem::ReadTextLine(int) {
  throw sw::RunTimeError(sw::err::kBadFileNameOrNumber, "FakeFileSystem", "read");
}
void FakeFileSystem::WriteTextLine(int, const std::string&) {
  throw sw::RunTimeError(sw::err::kBadFileNameOrNumber, "FakeFileSystem", "write");
}
bool FakeFileSystem::AtEndOfFile(int) {
  throw sw::RunTimeError(sw::err::kBadFileNameOrNumber, "FakeFileSystem", "eof");
}
void FakeFileSystem::CloseTextFile(int) {
  throw sw::RunTimeError(sw::err::kBadFileNameOrNumber, "FakeFileSystem", "close");
}

}  // namespace swtest
