#pragma once

#include <functional>

#include "platform/CommonDialog.h"

namespace sw::view {

// The number a Save dialog fails with when it cannot be shown at all.
inline constexpr long kDialogFailure = 32765;

// The Save dialog used as a folder prompt: Qt's own file dialog in save mode. It never asks about
// overwriting and never touches the chosen file. With OFN_PATHMUSTEXIST a typed path whose
// folder does not exist is refused with a short warning and the dialog stays open.
class SaveDialog : public SaveDialogBase {
 public:
  // Turns InitDir (a path as the logic spells it, such as "c:\Program Files") into a folder of
  // this machine; an empty answer, or a folder that does not exist, opens the home folder.
  using DirResolver = std::function<std::string(const std::string&)>;

  explicit SaveDialog(DirResolver resolveDir);

  // Modal. Save: FileName() is the full path chosen, FileTitle() its name part. Cancel with
  // CancelError set raises err::kCancel; without, FileName() becomes empty. A dialog that cannot
  // be shown raises kDialogFailure.
  void ShowSave() override;

  // The folder the dialog opens in for the current InitDir.
  std::string StartDir() const;

 private:
  DirResolver resolveDir_;
};

}  // namespace sw::view
