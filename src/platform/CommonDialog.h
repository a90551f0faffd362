#pragma once

#include <string>

namespace sw {

// Flags of the Save dialog used as a folder prompt.
inline constexpr long kOfnPathMustExist = 2048;

// One instance of the platform's common dialog, shown as a Save dialog. Properties keep their
// values until set again.
class ICommonDialog {
 public:
  virtual ~ICommonDialog() = default;

  virtual void SetInitDir(const std::string& dir) = 0;
  virtual void SetDialogTitle(const std::string& title) = 0;
  virtual void SetFileName(const std::string& name) = 0;
  virtual void SetFlags(long flags) = 0;
  virtual void SetCancelError(bool cancelError) = 0;

  // Shows the modal Save dialog. On Save, FileName() holds the full path chosen and FileTitle() its
  // name part. A Cancel with CancelError set raises RunTimeError err::kCancel; any other failure
  // raises a RunTimeError with another number.
  virtual void ShowSave() = 0;

  virtual std::string FileName() const = 0;
  virtual std::string FileTitle() const = 0;
};

// The properties as a real dialog keeps them; a view adds only ShowSave, which reads them and
// ends with Chose or Cancelled.
class SaveDialogBase : public ICommonDialog {
 public:
  void SetInitDir(const std::string& dir) override { initDir_ = dir; }
  void SetDialogTitle(const std::string& title) override { title_ = title; }
  void SetFileName(const std::string& name) override { fileName_ = name; }
  void SetFlags(long flags) override { flags_ = flags; }
  void SetCancelError(bool cancelError) override { cancelError_ = cancelError; }

  std::string FileName() const override { return fileName_; }
  std::string FileTitle() const override { return fileTitle_; }

 protected:
  const std::string& InitDir() const { return initDir_; }
  const std::string& DialogTitle() const { return title_; }
  long Flags() const { return flags_; }

  void Chose(std::string path, std::string name);
  // Raises err::kCancel when CancelError is set; else the choice becomes empty.
  void Cancelled();

 private:
  std::string initDir_, title_, fileName_, fileTitle_;
  long flags_ = 0;
  bool cancelError_ = false;
};

}  // namespace sw
