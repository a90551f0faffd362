#pragma once

#include <string>
#include <vector>

#include "app/Main.h"
#include "platform/CommonDialog.h"
#include "platform/Form.h"
#include "platform/Registry.h"
#include "platform/Ui.h"
#include "support/RealPlatform.h"

namespace sw::bench {

// Records the message boxes (there are few) and answers Yes; keeps nothing else, so that what is
// measured is the operation and not a log of its captions.
class QuietUi : public IUi {
 public:
  int ShowMessage(const std::string& text, int style,
                  const std::optional<std::string>& caption) override;
  void SetBusyCursor(bool) override {}
  void EndProgram(int) override {}

  std::vector<std::string> messages;
};

// A folder prompt that is always answered with Save in one folder.
class FolderChoice : public ICommonDialog {
 public:
  explicit FolderChoice(std::string folder) : folder_(std::move(folder)) {}
  void SetInitDir(const std::string&) override {}
  void SetDialogTitle(const std::string&) override {}
  void SetFileName(const std::string& name) override { fileName_ = name; }
  void SetFlags(long) override {}
  void SetCancelError(bool) override {}
  void ShowSave() override { fileName_ = folder_ + "x"; }
  std::string FileName() const override { return fileName_; }
  std::string FileTitle() const override { return "x"; }

 private:
  std::string folder_;  // ends with the separator
  std::string fileName_;
};

// The main window: keeps its caption, as a window does.
class QuietForm : public IForm {
 public:
  double OuterWidth() const override { return 7812; }
  double OuterHeight() const override { return 3570; }
  void Move(double, double) override {}
  void Show() override {}
  void SetCaption(const std::string& caption) override { caption_ = caption; }
  std::string Caption() const override { return caption_; }

 private:
  std::string caption_ = kMainCaption;
};

struct FixedScreen : IScreen {
  double Width() const override { return 15360; }
  double Height() const override { return 11520; }
};

struct NoRegistry : IRegistry {
  long DeleteKey(RegRoot, const std::string&) override { return 1; }
};

// Main wired to the real file system and finder; every prompt chooses `folder` (ending with '/').
struct BenchRig {
  explicit BenchRig(const std::string& folder);

  QuietUi ui;
  test::RealFileSystem fs;
  test::RealFindApi find;
  NoRegistry registry;
  QuietForm form;
  FixedScreen screen;
  FolderChoice cdlg;
  FolderChoice cdlg2;
  Main main;
};

}  // namespace sw::bench
