#include "platform/CommonDialog.h"

#include <utility>

#include "platform/RunTimeError.h"

namespace sw {

void SaveDialogBase::Chose(std::string path, std::string name) {
  fileName_ = std::move(path);
  fileTitle_ = std::move(name);
}

void SaveDialogBase::Cancelled() {
  if (cancelError_) throw RunTimeError(err::kCancel, "CommonDialog", "Cancel was selected.");
  fileName_.clear();
  fileTitle_.clear();
}

}  // namespace sw
