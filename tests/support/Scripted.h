#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/Main.h"
#include "platform/CommonDialog.h"
#include "platform/Form.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "platform/Ui.h"

namespace sw::test {

// One thing the user saw or did, in order: a message box or a prompt.
struct Event {
  std::string kind;  // "message", "prompt", "caption", "cursor", "end"
  std::string text;  // message text, prompt title, caption, "busy"/"default", exit code
  int style = 0;
  std::optional<std::string> caption;

  bool operator==(const Event&) const = default;
};

// Shows an event readably in a failed expectation.
void PrintTo(const Event& event, std::ostream* os);

// The log without captions and cursor changes: what the user was shown and asked.
std::vector<Event> MessagesAndPrompts(const std::vector<Event>& log);

Event Message(const std::string& text, int style,
              std::optional<std::string> caption = std::nullopt);
Event Prompt(const std::string& title);

// Records every message box and answers Yes/No boxes from a script (default: Yes).
class ScriptedUi : public IUi {
 public:
  explicit ScriptedUi(std::vector<Event>* log) : log_(log) {}
  int ShowMessage(const std::string& text, int style,
                  const std::optional<std::string>& caption) override;
  void SetBusyCursor(bool busy) override;
  void EndProgram(int exitCode) override;

  std::deque<int> answers;  // answers for style-36 boxes, in order
  bool ended = false;
  int exitCode = -1;
  bool busy = false;

 private:
  std::vector<Event>* log_;
};

// A Save dialog whose outcome comes from a script; records the order in which properties are set.
class ScriptedDialog : public ICommonDialog {
 public:
  struct Outcome {
    enum Kind { Save, Cancel, Fail } kind = Cancel;
    std::string path;  // full path returned on Save
  };
  explicit ScriptedDialog(std::vector<Event>* log) : log_(log) {}

  void SetInitDir(const std::string& dir) override;
  void SetDialogTitle(const std::string& title) override;
  void SetFileName(const std::string& name) override;
  void SetFlags(long flags) override;
  void SetCancelError(bool cancelError) override;
  void ShowSave() override;
  std::string FileName() const override { return fileName; }
  std::string FileTitle() const override;

  std::deque<Outcome> outcomes;  // one per ShowSave; an empty script cancels
  std::vector<std::string> setOrder;
  std::string initDir, title, fileName;
  long flags = 0;
  bool cancelError = false;

 private:
  std::vector<Event>* log_;
};

// The main window's form; a test may act when a caption is set (the search shows each directory
// in the caption just before it looks into it).
class FakeForm : public IForm {
 public:
  explicit FakeForm(std::vector<Event>* log = nullptr) : log_(log) {}
  double OuterWidth() const override { return width; }
  double OuterHeight() const override { return height; }
  void Move(double l, double t) override { left = l, top = t; }
  void Show() override { ++shown; }
  void SetCaption(const std::string& c) override;
  std::string Caption() const override { return caption; }

  double width = 7812, height = 3570, left = 0, top = 0;
  int shown = 0;
  std::string caption = kMainCaption;
  std::vector<std::string> captions;
  std::function<void(const std::string&)> onCaption;

 private:
  std::vector<Event>* log_;
};

struct FakeScreen : IScreen {
  double Width() const override { return width; }
  double Height() const override { return height; }
  double width = 15360, height = 11520;
};

struct FakeRegistry : IRegistry {
  long DeleteKey(RegRoot root, const std::string& subKey) override {
    calls.push_back({root, subKey});
    return result;
  }
  long result = 0;
  std::vector<std::pair<RegRoot, std::string>> calls;
};

struct FakeShell : IShell {
  long OpenDocument(const std::string& file) override {
    opened.push_back(file);
    return result;
  }
  long result = 42;
  std::vector<std::string> opened;
};

}  // namespace sw::test
