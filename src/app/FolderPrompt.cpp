#include "app/Main.h"
#include "platform/Path.h"
#include "platform/RunTimeError.h"

namespace sw {
namespace {

struct PromptTexts {
  const char* initDir;
  const char* title;
  const char* fileName;
};

constexpr PromptTexts kWindowsPrompt{"c:\\", "Goto your Windows 95/98/NT directory",
                                     "Go to your Windows directory and click SAVE"};
constexpr PromptTexts kNetscapePrompt{"c:\\Program Files",
                                      "Goto root Netscape dir OR click Save to SEARCH",
                                      "Go to the Netscape directory and click Save"};

// Shows the prompt; stores the chosen directory (up to and including the last separator) on Save,
// resolved now, once: links in its own path lead where the user chose, and nothing below it is
// reached through a link later. Cancel, and any other failure, set the cancelled flag so that no
// operation runs on a directory the user did not choose in this prompt.
void RunPrompt(ICommonDialog& dlg, IFileSystem& fs, const PromptTexts& texts, std::string& dirField,
               bool& cancelled) {
  try {
    dlg.SetInitDir(texts.initDir);
    dlg.SetDialogTitle(texts.title);
    dlg.SetFileName(texts.fileName);
    dlg.SetFlags(kOfnPathMustExist);
    dlg.SetCancelError(true);
    dlg.ShowSave();
    const std::string path = dlg.FileName();
    const auto cut = path.find_last_of(kPathSeparators);
    if (cut == std::string::npos) {
      cancelled = true;
      return;
    }
    dirField = fs.ResolveFolder(path.substr(0, cut + 1));
  } catch (const RunTimeError&) {
    cancelled = true;
  }
}

}  // namespace

void Main::GetWindowsDir() {
  RunPrompt(svc_.cdlg2, svc_.fs, kWindowsPrompt, mstrWindowsDir, mblnCancelled);
}

void Main::GetNetscapeDir() {
  RunPrompt(svc_.cdlg, svc_.fs, kNetscapePrompt, mstrNetscapeDir, mblnCancelled);
}

}  // namespace sw
