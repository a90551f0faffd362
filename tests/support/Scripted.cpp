#include "support/Scripted.h"

#include "platform/Path.h"
#include "platform/RunTimeError.h"

namespace sw::test {

Event Message(const std::string& text, int style, std::optional<std::string> caption) {
  return Event{"message", text, style, std::move(caption)};
}

void PrintTo(const Event& e, std::ostream* os) {
  *os << e.kind << " \"" << e.text << "\"";
  if (e.kind == "message")
    *os << " style " << e.style << " caption " << e.caption.value_or("(none)");
}

std::vector<Event> MessagesAndPrompts(const std::vector<Event>& log) {
  std::vector<Event> shown;
  for (const Event& e : log) {
    if (e.kind == "message" || e.kind == "prompt") shown.push_back(e);
  }
  return shown;
}

Event Prompt(const std::string& title) { return Event{"prompt", title, 0, std::nullopt}; }

int ScriptedUi::ShowMessage(const std::string& text, int style,
                            const std::optional<std::string>& caption) {
  if (log_) log_->push_back(Message(text, style, caption));
  if (style != mb::kQuestion) return mb::kOk;
  if (answers.empty()) return mb::kYes;
  const int answer = answers.front();
  answers.pop_front();
  return answer;
}

void ScriptedUi::SetBusyCursor(bool b) {
  busy = b;
  if (log_) log_->push_back(Event{"cursor", b ? "busy" : "default", 0, std::nullopt});
}

void ScriptedUi::EndProgram(int code) {
  ended = true;
  exitCode = code;
  if (log_) log_->push_back(Event{"end", std::to_string(code), 0, std::nullopt});
}

void ScriptedDialog::SetInitDir(const std::string& dir) {
  setOrder.push_back("InitDir");
  initDir = dir;
}
void ScriptedDialog::SetDialogTitle(const std::string& t) {
  setOrder.push_back("DialogTitle");
  title = t;
}
void ScriptedDialog::SetFileName(const std::string& name) {
  setOrder.push_back("FileName");
  fileName = name;
}
void ScriptedDialog::SetFlags(long f) {
  setOrder.push_back("Flags");
  flags = f;
}
void ScriptedDialog::SetCancelError(bool c) {
  setOrder.push_back("CancelError");
  cancelError = c;
}

void ScriptedDialog::ShowSave() {
  if (log_) log_->push_back(Prompt(title));
  Outcome outcome;
  if (!outcomes.empty()) {
    outcome = outcomes.front();
    outcomes.pop_front();
  }
  switch (outcome.kind) {
    case Outcome::Save:
      fileName = outcome.path;
      return;
    case Outcome::Cancel:
      if (cancelError) throw RunTimeError(err::kCancel, "CommonDialog", "Cancel was selected.");
      fileName.clear();
      return;
    case Outcome::Fail:
      throw RunTimeError(err::kPathNotFound, "CommonDialog", "Path not found: " + outcome.path);
  }
}

std::string ScriptedDialog::FileTitle() const {
  const auto cut = fileName.find_last_of(kPathSeparators);
  return cut == std::string::npos ? fileName : fileName.substr(cut + 1);
}

void FakeForm::SetCaption(const std::string& c) {
  caption = c;
  captions.push_back(c);
  if (log_) log_->push_back(Event{"caption", c, 0, std::nullopt});
  if (onCaption) onCaption(c);
}

}  // namespace sw::test
