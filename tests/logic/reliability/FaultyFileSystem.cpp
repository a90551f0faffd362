#include "logic/reliability/FaultyFileSystem.h"

#include <unistd.h>

#include <type_traits>

#include "platform/common/ErrorTexts.h"

namespace sw::test {

namespace {

// "#N" appended, not "#" + std::to_string(N): GCC 12 at -O3 warns (-Wrestrict) about the insert
// at the front that the operator inlines.
std::string FileLabel(int fileNumber) {
  std::string label = "#";
  label += std::to_string(fileNumber);
  return label;
}

}  // namespace

const char* FileOpName(FileOp op) {
  static constexpr std::array<const char*, kFileOpCount> kNames = {
      "PathExists",   "AnyFileMatches", "DeleteFiles",   "CopyFileTo",  "RenameFile",
      "OpenTextFile", "ReadTextLine",   "WriteTextLine", "AtEndOfFile", "CloseTextFile"};
  return kNames[static_cast<size_t>(op)];
}

FaultyFileSystem::FaultyFileSystem(IFileSystem& real, FaultPlan plan, std::vector<Event>* log)
    : real_(real), plan_(plan), log_(log) {}

bool FaultyFileSystem::Hit(FileOp op) {
  ++total_;
  sequence_.push_back(op);
  const long n = ++perOp_[static_cast<size_t>(op)];
  if (fired_ || plan_.nth == 0) return false;
  if (plan_.op) return *plan_.op == op && n == plan_.nth;
  return total_ == plan_.nth;
}

void FaultyFileSystem::Fail(FileOp op, const std::string& what) {
  fired_ = true;
  if (plan_.action == FaultPlan::Action::Exit) _exit(kDiedExitCode);
  if (log_) log_->push_back(Event{"fault", std::string(FileOpName(op)) + " " + what, 0, {}});
  if (plan_.action == FaultPlan::Action::AnswerFalse &&
      (op == FileOp::PathExists || op == FileOp::AnyFileMatches)) {
    return;
  }
  throw sw::FileError(plan_.error, what);
}

template <typename Real>
auto FaultyFileSystem::Call(FileOp op, const std::string& what, Real&& real) -> decltype(real()) {
  if (!Hit(op)) return real();
  // A failed open leaves nothing open; a process that dies may die with the file open.
  if (plan_.afterEffect &&
      (op != FileOp::OpenTextFile || plan_.action == FaultPlan::Action::Exit)) {
    real();
  }
  Fail(op, what);
  if constexpr (!std::is_void_v<decltype(real())>) return {};
}

bool FaultyFileSystem::PathExists(const std::string& path) {
  return Call(FileOp::PathExists, path, [&] { return real_.PathExists(path); });
}

bool FaultyFileSystem::AnyFileMatches(const std::string& pattern) {
  return Call(FileOp::AnyFileMatches, pattern, [&] { return real_.AnyFileMatches(pattern); });
}

bool FaultyFileSystem::DeleteFiles(const std::string& pattern) {
  return Call(FileOp::DeleteFiles, pattern, [&] { return real_.DeleteFiles(pattern); });
}

void FaultyFileSystem::CopyFileTo(const std::string& source, const std::string& target) {
  Call(FileOp::CopyFileTo, target, [&] { real_.CopyFileTo(source, target); });
}

void FaultyFileSystem::RenameFile(const std::string& oldPath, const std::string& newPath) {
  Call(FileOp::RenameFile, newPath, [&] { real_.RenameFile(oldPath, newPath); });
}

void FaultyFileSystem::OpenTextFile(const std::string& path, OpenMode mode, int fileNumber) {
  Call(FileOp::OpenTextFile, path, [&] { real_.OpenTextFile(path, mode, fileNumber); });
}

std::string FaultyFileSystem::ReadTextLine(int fileNumber) {
  return Call(FileOp::ReadTextLine, FileLabel(fileNumber),
              [&] { return real_.ReadTextLine(fileNumber); });
}

void FaultyFileSystem::WriteTextLine(int fileNumber, const std::string& text) {
  Call(FileOp::WriteTextLine, FileLabel(fileNumber),
       [&] { real_.WriteTextLine(fileNumber, text); });
}

bool FaultyFileSystem::AtEndOfFile(int fileNumber) {
  return Call(FileOp::AtEndOfFile, FileLabel(fileNumber),
              [&] { return real_.AtEndOfFile(fileNumber); });
}

void FaultyFileSystem::CloseTextFile(int fileNumber) {
  Call(FileOp::CloseTextFile, FileLabel(fileNumber), [&] { real_.CloseTextFile(fileNumber); });
}

}  // namespace sw::test
