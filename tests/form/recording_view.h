#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/form/form_model.h"
#include "app/form/form_view.h"

namespace kombiva::test {

// A view without a toolkit that writes down what the form shows, in order:
// "status: ..." (in full, as the model holds it; "status lines: 2" when it
// takes a second line, and back), "progress: 17", "enabled: LabelSave ButtonSave" (the
// enabled ones of the step controls and "Prüfbericht öffnen", each time
// they change), "focus: ButtonSave", "save: ..." (the save dialog asked,
// and whether it asks before replacing a file), "error: ...", "details:
// ...", "folder of: ...", "ask: ...", "open: ...", "close". Dialogs answer
// from a script. Every character is 8 pixels wide.
class RecordingView : public FormView {
 public:
  std::vector<std::string> inputsToChoose;  // none: the user cancels
  std::string outputToChoose;               // empty: the user cancels
  bool answerYes = false;                   // to every question box
  const FormModel* model = nullptr;         // whose status is recorded
  OpenOutcome openOutcome = OpenOutcome::Opened;  // what the system makes of an opening
  std::vector<OpenDialogSetup> openRequests;
  std::vector<SaveDialogSetup> saveRequests;
  // Called on the `atPump`th event pump from now on, counted from 1.
  std::function<void()> onPump;
  int atPump = 0;
  // Called with each status text as it is shown.
  std::function<void(const std::string&)> onStatus;
  // Input the user made while the window was busy: the next event pump
  // delivers it, unless the form drops it first.
  std::vector<std::function<void()>> queuedInput;

  // The transcript so far; Clear() begins a new one.
  const std::vector<std::string>& Transcript();
  void Clear() {
    RecordEnabledIfChanged();
    transcript_.clear();
  }
  bool IsEnabled(ControlId control) const { return enabled_[static_cast<size_t>(control)]; }

  void SetText(ControlId control, const std::string& text) override;
  void SetStatusLines(int lines) override;
  void SetEnabled(ControlId control, bool enabled) override;
  void SetProgress(int percent) override;
  void SetFocus(ControlId control) override;
  int TextWidth(ControlId control, const std::string& text) override;
  void PumpEvents() override;
  void DropPendingInput() override { queuedInput.clear(); }
  std::vector<std::string> ChooseInputs(const OpenDialogSetup& setup) override;
  std::string ChooseOutput(const SaveDialogSetup& setup) override;
  void ShowError(const ErrorBox& box) override;
  bool AskYesNo(const std::string& question) override;
  OpenOutcome OpenWithSystem(const std::string& path) override;
  void Close() override;

 private:
  void Record(std::string line);
  void RecordEnabledIfChanged();

  std::vector<std::string> transcript_;
  std::vector<bool> enabled_ = std::vector<bool>(kControls.size(), true);
  bool enabledChanged_ = false;
};

}  // namespace kombiva::test
