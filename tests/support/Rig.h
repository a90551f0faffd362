#pragma once

#include <string>
#include <vector>

#include "app/Main.h"
#include "support/RealPlatform.h"
#include "support/Scripted.h"

namespace sw::test {

// Services a test puts in place of the rig's own; each one left null keeps the rig's.
struct Replacements {
  IUi* ui = nullptr;
  IFileSystem* fs = nullptr;
  IFindApi* find = nullptr;
  IRegistry* registry = nullptr;
  IForm* form = nullptr;
  const IScreen* screen = nullptr;
  ICommonDialog* cdlg = nullptr;   // the Netscape prompt
  ICommonDialog* cdlg2 = nullptr;  // the Windows prompt
  frmAbout* about = nullptr;
};

// A Main wired to the real file services and finder of this system, with every user-facing
// service scripted: messages, prompts, captions and cursor changes all go to one log, in order.
// The one place the tests wire a Main; a service given in Replacements is used instead of the
// rig's own member of that kind.
struct Rig {
  explicit Rig(const Replacements& replace = {});
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  std::vector<Event> log;
  ScriptedUi ui{&log};
  RealFileSystem realFs;
  RealFindApi realFind;
  FakeRegistry registry;
  FakeForm form{&log};
  FakeScreen screen;
  ScriptedDialog cdlg{&log};
  ScriptedDialog cdlg2{&log};
  IFileSystem& fs;  // what Main uses: realFs unless replaced
  IFindApi& find;   // what Main uses: realFind unless replaced
  Main main;

  // Only the message boxes and prompts, in order.
  std::vector<Event> Dialogs() const;
  // The next Netscape prompt is answered with Save in dir (which ends with the separator).
  void ChooseRoot(const std::string& dir);
  void CancelPrompt();
};

inline const Event kNetscapePrompt = Prompt("Goto root Netscape dir OR click Save to SEARCH");

// A Save in the directory, keeping the suggested name.
ScriptedDialog::Outcome SaveIn(const std::string& dir, const std::string& name = "x");
ScriptedDialog::Outcome Cancel();
ScriptedDialog::Outcome Failure();

}  // namespace sw::test
