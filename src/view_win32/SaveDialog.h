#pragma once

#include <windows.h>

#include <functional>

#include "platform/CommonDialog.h"

namespace sw::win32view {

// The Save dialog used as a folder prompt: GetSaveFileNameW with the caller's flags plus
// OFN_EXPLORER (the dialog of this system) and OFN_NOCHANGEDIR (the program's current directory
// stays). It never asks about overwriting and never touches the chosen file.
class SaveDialog : public SaveDialogBase {
 public:
  // `owner` names the window that the modal dialog belongs to when it opens.
  explicit SaveDialog(std::function<HWND()> owner);

  // Save: FileName() is the full path, FileTitle() its name part. Cancel raises err::kCancel when
  // CancelError is set (else FileName() becomes empty); any other failure raises the common
  // dialog's error for CommDlgExtendedError's code.
  void ShowSave() override;

 private:
  std::function<HWND()> owner_;
};

}  // namespace sw::win32view
