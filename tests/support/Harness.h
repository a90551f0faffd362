#pragma once

#include <vector>

#include "app/Main.h"
#include "support/RealPlatform.h"
#include "support/Scripted.h"

namespace sw::test {

// Main wired to the real file system and finder, with every user-facing service scripted.
struct Harness {
  // fileSystem: stands in for the real file system where a test injects failures.
  explicit Harness(IFileSystem* fileSystem = nullptr);

  std::vector<Event> log;
  ScriptedUi ui{&log};
  RealFileSystem linuxFs;
  IFileSystem& fs;
  RealFindApi find;
  FakeRegistry registry;
  FakeForm form{&log};
  FakeScreen screen;
  ScriptedDialog cdlg{&log};
  ScriptedDialog cdlg2{&log};
  Main main;

  // Only the message boxes and prompts, in order.
  std::vector<Event> Dialogs() const;
};

// A Save in the directory, keeping the suggested name.
ScriptedDialog::Outcome SaveIn(const std::string& dir, const std::string& name = "x");
ScriptedDialog::Outcome Cancel();
ScriptedDialog::Outcome Failure();

}  // namespace sw::test
