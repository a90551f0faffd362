#include "support/Harness.h"

namespace sw::test {

Harness::Harness(IFileSystem* fileSystem)
    : fs(fileSystem ? *fileSystem : linuxFs),
      main(MainServices{ui, fs, find, registry, form, screen, cdlg, cdlg2, nullptr}) {}

std::vector<Event> Harness::Dialogs() const { return MessagesAndPrompts(log); }

ScriptedDialog::Outcome SaveIn(const std::string& dir, const std::string& name) {
  return {ScriptedDialog::Outcome::Save, dir + name};
}
ScriptedDialog::Outcome Cancel() { return {ScriptedDialog::Outcome::Cancel, ""}; }
ScriptedDialog::Outcome Failure() { return {ScriptedDialog::Outcome::Fail, "/nowhere"}; }

}  // namespace sw::test
