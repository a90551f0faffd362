#include "logic/reliability/Buttons.h"

#include "app/TopLevel.h"

namespace sw::test {

void Click(Rig& rig, const Button& button, const std::string& dir) {
  rig.ChooseRoot(dir);
  rig.cdlg2.outcomes.push_back({ScriptedDialog::Outcome::Save, dir + "x"});
  RunGuarded(rig.ui, [&] { (rig.main.*button.handler)(); });
}

namespace {

bool IsRunTimeError(const Event& e) {
  return e.kind == "message" && e.text.rfind("Run-time error '", 0) == 0;
}
bool IsSuccess(const Event& e) { return e.kind == "message" && e.caption == "Successful!"; }
bool IsStepError(const Event& e) { return e.kind == "message" && e.caption == "Error!"; }

std::string Word(const Event& e) {
  if (e.kind == "end") return "end";
  if (IsSuccess(e)) return "ok";
  if (IsRunTimeError(e)) {
    const size_t close = e.text.find('\'', 16);
    return "rt" + e.text.substr(16, close - 16);
  }
  if (e.style == mb::kWarning) return "warn";
  if (e.text == "No Netscape profile preference files found!" || e.text == "No cookies found!") {
    return e.style == mb::kError ? "empty" : "none";
  }
  if (e.text == "Could not find Cache directory!" || e.text == "Could not find cookie directory!") {
    return "nodir";
  }
  if (e.text == "Cache already empty!") return "empty";
  if (e.caption == "Error") return "err";
  return "?";
}

}  // namespace

std::vector<Event> WithoutCaptions(const std::vector<Event>& log) {
  std::vector<Event> out;
  for (const Event& e : log) {
    if (e.kind != "caption" && e.kind != "cursor") out.push_back(e);
  }
  return out;
}

std::string Signature(const std::vector<Event>& log) {
  std::string out;
  for (const Event& e : log) {
    if (e.kind != "message" && e.kind != "end") continue;
    if (!out.empty()) out += ' ';
    out += Word(e);
  }
  return out;
}

bool ShowsRunTimeError(const std::vector<Event>& log) {
  for (const Event& e : log) {
    if (IsRunTimeError(e)) return true;
  }
  return false;
}

std::string MessageRuleBreaks(const std::vector<Event>& log, const Button& button) {
  std::string breaks;
  bool anyMessage = false, failed = false, stepFailed = false, ended = false;
  // The combined runs go on after a step's own error message by design; a single step ends there.
  const bool combined = std::string(button.name).find("All") != std::string::npos;
  for (const Event& e : log) {
    if (e.kind == "end") {
      if (!failed) breaks += "the program ended without a run-time error message; ";
      ended = true;
      continue;
    }
    if (e.kind != "message") continue;
    anyMessage = true;
    if (ended) breaks += "a message after the end: " + e.text + "; ";
    if (failed) breaks += "a message after the run-time error: " + e.text + "; ";
    if (IsSuccess(e) && stepFailed) breaks += "a success after an error: " + e.text + "; ";
    if (IsRunTimeError(e)) failed = true;
    if (IsStepError(e) && !combined) stepFailed = true;
  }
  if (!anyMessage) breaks += "no message at all; ";
  if (failed && !ended) breaks += "a run-time error without the end of the program; ";
  return breaks;
}

}  // namespace sw::test
