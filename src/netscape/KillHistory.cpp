#include <cstdint>
#include <exception>

#include "app/Main.h"
#include "netscape/NetscapeTexts.h"
#include "netscape/UrlHistory.h"

namespace sw {
namespace {

constexpr int kPrefsIn = 1;
constexpr int kPrefsOut = 2;

// Closes the text files that a failed rewrite leaves open, so the numbers are free again. A failure
// while closing is dropped: the error that is already on its way is the one to report.
class OpenTextFiles {
 public:
  explicit OpenTextFiles(IFileSystem& fs) : fs_(fs) {}
  ~OpenTextFiles() {
    for (int& number : numbers_) {
      if (number == 0) continue;
      try {
        fs_.CloseTextFile(number);
      } catch (...) {
      }
    }
  }
  void Open(const std::string& path, OpenMode mode, int number) {
    fs_.OpenTextFile(path, mode, number);
    numbers_[number - 1] = number;
  }
  void Close(int number) {
    numbers_[number - 1] = 0;
    fs_.CloseTextFile(number);
  }

 private:
  IFileSystem& fs_;
  int numbers_[2] = {0, 0};
};

// Writes the preference file F anew as newFile with its URL history blanked and numbered from 1,
// keeps the old content as P + "PREFS.BAK", and puts the new file in F's place. Both work files
// are on disk before the old file goes, and the rename replaces it in one step, so the old content
// is always in "prefs.js" or "PREFS.BAK" and the profile never lacks "prefs.js".
void WritePrefs(IFileSystem& fs, const std::string& F, const std::string& P,
                const std::string& newFile) {
  OpenTextFiles files(fs);
  files.Open(F, OpenMode::Input, kPrefsIn);
  files.Open(newFile, OpenMode::Output, kPrefsOut);
  std::uint64_t counter = 1;
  std::string scratch;
  while (!fs.AtEndOfFile(kPrefsIn)) {
    const std::string line = fs.ReadTextLine(kPrefsIn);
    fs.WriteTextLine(kPrefsOut, UrlHistory::RewriteLine(line, counter, scratch));
  }
  files.Close(kPrefsIn);
  files.Close(kPrefsOut);
  fs.CopyFileTo(F, P + "PREFS.BAK");
  fs.RenameFile(newFile, F);
}

// The rewrite of one profile. A failed one leaves "prefs.js" as it was and takes its "PREFS.NEW"
// back: that file keeps nothing the profile needs, while "PREFS.BAK", once made, is a copy of the
// original and stays.
void RewritePrefs(IFileSystem& fs, const std::string& F, const std::string& P) {
  const std::string newFile = P + "PREFS.NEW";
  try {
    WritePrefs(fs, F, P, newFile);
  } catch (...) {
    fs.RemoveWrittenFile(newFile);
    throw;
  }
}

}  // namespace

void Main::cmdKillNS_Click() {
  mblnCancelled = false;
  mblnNoneFound = false;
  GetNetscapeDir();
  if (mblnCancelled) return;
  FindProfileFiles(netscape::kPrefsFile);
  if (mblnNoneFound) {
    svc_.ui.ShowMessage(netscape::kNoPrefsFound, mb::kOkOnly);
    return;
  }
  for (size_t i = 0; i < mastrFoundFiles.size(); ++i) {
    RewritePrefs(svc_.fs, mastrFoundFiles[i], mastrProfileDirs[i]);
  }
  if (!mblnNSAll) {
    svc_.ui.ShowMessage(
        netscape::ProfileSummary(mastrFoundFiles.size(),
                                 " profile(s) protected with Scrubwarden.  The URL history was "
                                 "killed.  "),
        mb::kOkOnly, netscape::kSuccessCaption);
  }
}

}  // namespace sw
