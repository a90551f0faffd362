#include "support/Rig.h"

namespace sw::test {
namespace {

template <typename T, typename Own>
T& Pick(T* replacement, Own& own) {
  return replacement ? *replacement : own;
}

}  // namespace

Rig::Rig(const Replacements& r)
    : fs(Pick<IFileSystem>(r.fs, realFs)),
      find(Pick<IFindApi>(r.find, realFind)),
      main(MainServices{Pick<IUi>(r.ui, ui), fs, find, Pick<IRegistry>(r.registry, registry),
                        Pick<IForm>(r.form, form), Pick<const IScreen>(r.screen, screen),
                        Pick<ICommonDialog>(r.cdlg, cdlg), Pick<ICommonDialog>(r.cdlg2, cdlg2),
                        r.about}) {}

std::vector<Event> Rig::Dialogs() const { return MessagesAndPrompts(log); }

void Rig::ChooseRoot(const std::string& dir) {
  cdlg.outcomes.push_back(SaveIn(dir, "Go to the Netscape directory"));
}

void Rig::CancelPrompt() { cdlg.outcomes.push_back(Cancel()); }

ScriptedDialog::Outcome SaveIn(const std::string& dir, const std::string& name) {
  return {ScriptedDialog::Outcome::Save, dir + name};
}
ScriptedDialog::Outcome Cancel() { return {ScriptedDialog::Outcome::Cancel, ""}; }
ScriptedDialog::Outcome Failure() { return {ScriptedDialog::Outcome::Fail, "/nowhere"}; }

}  // namespace sw::test
