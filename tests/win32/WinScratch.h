#pragma once

#include <string>

namespace sw::test {

// UTF-8 <-> UTF-16 for the tests' own calls of the wide API (the conversions under test are not
// used for this).
std::wstring Wide(const std::string& utf8);
std::string Narrow(const std::wstring& wide);

// A folder of its own below the temporary folder, removed with everything in it when the object
// goes. Links in it are removed as links; what they point to is left alone.
class WinScratch {
 public:
  WinScratch();
  ~WinScratch();
  WinScratch(const WinScratch&) = delete;
  WinScratch& operator=(const WinScratch&) = delete;

  // The folder as the logic holds folders: a full path ending with '\'.
  const std::string& Dir() const { return dir_; }
  std::string Path(const std::string& relative) const { return dir_ + relative; }
  // The \\?\ form of a path in the folder, for paths longer than MAX_PATH.
  std::wstring LongPath(const std::string& relative) const;

  // Creates the file (its folders must exist) with the given bytes.
  void File(const std::string& relative, const std::string& content = "") const;
  void Mkdir(const std::string& relative) const;
  std::string Read(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  unsigned long Attributes(const std::string& relative) const;

 private:
  std::string dir_;
};

// Runs the command line without a window and waits for it, at most `waitMs` milliseconds: its exit
// code, or -1 when it could not be started.
long RunAndWait(std::wstring commandLine, unsigned long waitMs);

// Removes a tree below a \\?\ path; links are removed as links.
void RemoveTree(const std::wstring& path);

}  // namespace sw::test
