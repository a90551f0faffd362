#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/Main.h"
#include "platform/FileSystem.h"
#include "platform/FindApi.h"
#include "support/Scripted.h"

namespace sw::test {

// The main window's form; a test may act when a caption is set (the search shows each directory
// in the caption just before it looks into it).
struct HookedForm : FakeForm {
  using FakeForm::FakeForm;
  void SetCaption(const std::string& c) override {
    FakeForm::SetCaption(c);
    if (onCaption) onCaption(c);
  }
  std::function<void(const std::string&)> onCaption;
};

// A Main wired to the scripted UI, with the file services and finder given. Messages, prompts,
// captions and cursor changes all go to one log, in order.
struct NetscapeRig {
  NetscapeRig(IFileSystem& fs, IFindApi& find)
      : main(MainServices{ui, fs, find, registry, form, screen, cdlg, cdlg2}) {}

  // The next Netscape prompt is answered with Save in dir (which ends with the separator).
  void ChooseRoot(const std::string& dir) {
    cdlg.outcomes.push_back({ScriptedDialog::Outcome::Save, dir + "Go to the Netscape directory"});
  }
  void CancelPrompt() { cdlg.outcomes.push_back({ScriptedDialog::Outcome::Cancel, ""}); }

  std::vector<Event> log;
  ScriptedUi ui{&log};
  FakeRegistry registry;
  HookedForm form{&log};
  FakeScreen screen;
  ScriptedDialog cdlg{&log};
  ScriptedDialog cdlg2{&log};
  Main main;
};

inline const Event kNetscapePrompt = Prompt("Goto root Netscape dir OR click Save to SEARCH");

// File services that no test of the search should reach: every call fails the test.
class UnusedFileSystem : public IFileSystem {
 public:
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

}  // namespace sw::test
