#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/RunTimeError.h"
#include "support/Scripted.h"

namespace sw::test {

// The calls of the file services, one kind each.
enum class FileOp {
  PathExists,
  AnyFileMatches,
  DeleteFiles,
  CopyFileTo,
  RenameFile,
  OpenTextFile,
  ReadTextLine,
  WriteTextLine,
  AtEndOfFile,
  CloseTextFile,
};
inline constexpr size_t kFileOpCount = 10;
const char* FileOpName(FileOp op);

// One injected fault: the nth call (counted from 1) of `op`, or of any kind when `op` is empty.
struct FaultPlan {
  enum class Action {
    Raise,        // a RunTimeError with `error`, as the real services raise
    AnswerFalse,  // probes only: no match, the form a failing lookup takes in the real services
    Exit,         // the process ends at once (_exit with kDiedExitCode), as in a crash
  };
  std::optional<FileOp> op;
  long nth = 0;  // 0: no fault
  long error = err::kPermissionDenied;
  // false: the call fails before it does anything; true: it takes effect and fails afterwards (a
  // sync after a completed rename, a deletion that stops half-way). A failed open never leaves a
  // file open, so an open that raises always fails before; an exit may come after it.
  bool afterEffect = false;
  Action action = Action::Raise;
};

// Exit code of a process that a FaultPlan ended.
inline constexpr int kDiedExitCode = 86;

// File services that pass every call to the real ones and fail the one call a plan names. The
// failure is logged as an event of kind "fault" (text: the call) in the log given, if any, so a
// test can tell what the user was shown before and after it.
class FaultyFileSystem : public IFileSystem {
 public:
  explicit FaultyFileSystem(IFileSystem& real, FaultPlan plan = {},
                            std::vector<Event>* log = nullptr);

  std::string ResolveFolder(const std::string& dir) override { return real_.ResolveFolder(dir); }
  void RemoveWrittenFile(const std::string& path) override { real_.RemoveWrittenFile(path); }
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

  // Where the fault event goes (the log of the rig the services are wired into).
  void LogTo(std::vector<Event>* log) { log_ = log; }

  long Calls() const { return total_; }
  long Calls(FileOp op) const { return perOp_[static_cast<size_t>(op)]; }
  bool Fired() const { return fired_; }
  // Every call so far, in order.
  const std::vector<FileOp>& Sequence() const { return sequence_; }

 private:
  // Counts the call; true when it is the one the plan fails.
  bool Hit(FileOp op);
  // Fails the call that Hit chose, naming `what`; returns only for AnswerFalse.
  void Fail(FileOp op, const std::string& what);
  template <typename Real>
  auto Call(FileOp op, const std::string& what, Real&& real) -> decltype(real());

  IFileSystem& real_;
  FaultPlan plan_;
  std::vector<Event>* log_;
  long total_ = 0;
  std::array<long, kFileOpCount> perOp_{};
  bool fired_ = false;
  std::vector<FileOp> sequence_;
};

}  // namespace sw::test
