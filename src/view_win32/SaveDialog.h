#pragma once

#include <windows.h>

#include <functional>

#include "platform/CommonDialog.h"

namespace sw::win32view {

// The Save dialog used as a folder prompt: GetSaveFileNameW with the caller's flags plus
// OFN_EXPLORER (the dialog of this system) and OFN_NOCHANGEDIR (the program's current directory
// stays). It never asks about overwriting and never touches the chosen file.
class SaveDialog : public ICommonDialog {
 public:
  // `owner` names the window that the modal dialog belongs to when it opens.
  explicit SaveDialog(std::function<HWND()> owner);

  void SetInitDir(const std::string& dir) override { initDir_ = dir; }
  void SetDialogTitle(const std::string& title) override { title_ = title; }
  void SetFileName(const std::string& name) override { fileName_ = name; }
  void SetFlags(long flags) override { flags_ = flags; }
  void SetCancelError(bool cancelError) override { cancelError_ = cancelError; }

  // Save: FileName() is the full path, FileTitle() its name part. Cancel raises err::kCancel when
  // CancelError is set (else FileName() becomes empty); any other failure raises the common
  // dialog's error for CommDlgExtendedError's code.
  void ShowSave() override;

  std::string FileName() const override { return fileName_; }
  std::string FileTitle() const override { return fileTitle_; }

 private:
  std::function<HWND()> owner_;
  std::string initDir_, title_, fileName_, fileTitle_;
  long flags_ = 0;
  bool cancelError_ = false;
};

}  // namespace sw::win32view
