#pragma once

#include <string>

#include "app/Captions.h"
#include "platform/Form.h"
#include "platform/Shell.h"

namespace sw {

// The About dialog's window as its logic sees it.
class IAboutView : public IForm {
 public:
  virtual void SetInfoText(const std::string& text) = 0;
  // Closes the window; the view then calls frmAbout::Unloaded.
  virtual void Unload() = 0;
};

// The About dialog's logic: one instance, loaded (centred, text filled) each time it is shown
// while not loaded; shown again as it is while open.
class frmAbout {
 public:
  frmAbout(IAboutView& view, const IScreen& screen, IShell& shell,
           std::string webPage = SCRUBWARDEN_WEB_PAGE);

  // Help > About.
  void Show();
  void Form_Load();
  void cmdOK_Click();
  void cmdWebSite_Click();
  // The window closed, by OK, Esc, Enter or the close box.
  void Unloaded() { loaded_ = false; }
  bool IsLoaded() const { return loaded_; }
  const std::string& WebPage() const { return webPage_; }

  static std::string InfoText();

 private:
  IAboutView& view_;
  const IScreen& screen_;
  IShell& shell_;
  std::string webPage_;
  bool loaded_ = false;
};

}  // namespace sw
