#include "app/Global.h"

namespace sw::Global {

void CenterForm(IForm& form, const IScreen& screen) {
  const float left =
      (static_cast<float>(screen.Width()) - static_cast<float>(form.OuterWidth())) / 2.0f;
  const float top =
      (static_cast<float>(screen.Height()) - static_cast<float>(form.OuterHeight())) / 2.0f;
  form.Move(left, top);
}

long OpenURL(IShell& shell, const std::string& address) { return shell.OpenDocument(address); }

}  // namespace sw::Global
