/*
 * Runs the system's Save dialog with the settings kept in the base class and hands the outcome
 * back to it: Chose for a path, Cancelled for a cancel, an exception for a failure.
 */
#include "view_win32/SaveDialog.h"

#include <commdlg.h>

#include <vector>

#include "view_win32/DialogErrors.h"
#include "view_win32/FormTables.h"

namespace sw::win32view {
namespace {

// Room for a long path (\\?\ form included) and its terminator.
constexpr size_t kPathRoom = 32768;

}  // namespace

SaveDialog::SaveDialog(std::function<HWND()> owner) : owner_(std::move(owner)) {}

void SaveDialog::ShowSave() {
  const std::wstring initial = Widen(FileName());
  std::vector<wchar_t> file(kPathRoom, L'\0');
  std::vector<wchar_t> title(kPathRoom, L'\0');
  // 0x3003 is FNERR_BUFFERTOOSMALL, the dialog's own code for this case. A name of exactly
  // kPathRoom characters is refused too, as it would leave no place for the terminator.
  if (initial.size() >= kPathRoom) throw SaveDialogFailure(0x3003);
  std::copy(initial.begin(), initial.end(), file.begin());
  const std::wstring dir = Widen(InitDir());
  const std::wstring caption = Widen(DialogTitle());

  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = owner_ ? owner_() : nullptr;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrFileTitle = title.data();
  ofn.nMaxFileTitle = static_cast<DWORD>(title.size());
  ofn.lpstrInitialDir = dir.empty() ? nullptr : dir.c_str();
  ofn.lpstrTitle = DialogTitle().empty() ? nullptr : caption.c_str();
  ofn.Flags = static_cast<DWORD>(Flags()) | OFN_EXPLORER | OFN_NOCHANGEDIR;

  if (GetSaveFileNameW(&ofn) == FALSE) {
    // A false result covers both cancel and failure; code 0 means that the user cancelled.
    const DWORD code = CommDlgExtendedError();
    if (code != 0) throw SaveDialogFailure(code);
    Cancelled();
    return;
  }
  Chose(Narrow(file.data()), Narrow(title.data()));
}

}  // namespace sw::win32view
