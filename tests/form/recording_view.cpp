/*
 * Turns each call the form makes into a transcript line, except SetEnabled, which only updates a
 * flag per control. The enabled step controls are then written as one "enabled:" line just before
 * the next recorded line, or when the transcript is read or cleared. Dialogs and boxes note the
 * request and answer from the public script fields. PumpEvents fires the pump callback once its
 * countdown ends, then delivers the queued input.
 */
#include "recording_view.h"

namespace kombiva::test {

namespace {

// The order in which the "enabled:" line lists the enabled controls.
constexpr ControlId kStepControls[] = {ControlId::LabelOpen,  ControlId::ButtonOpen,  ControlId::LabelSave,
                                       ControlId::ButtonSave, ControlId::LabelStart, ControlId::ButtonStart,
                                       ControlId::ButtonBreak, ControlId::ButtonReport};

std::string NameOf(ControlId control) { return std::string(LayoutOf(control).name); }

size_t Characters(const std::string& text) {
  size_t count = 0;
  // Counts every byte except UTF-8 continuation bytes (10xxxxxx), so "Prüfung", eight bytes with
  // its two-byte ü, gives 7.
  for (char byte : text) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return count;
}

}  // namespace

const std::vector<std::string>& RecordingView::Transcript() {
  RecordEnabledIfChanged();
  return transcript_;
}

void RecordingView::Record(std::string line) {
  RecordEnabledIfChanged();
  transcript_.push_back(std::move(line));
}

// Several SetEnabled calls between two recorded lines collapse into one line with the final state;
// a control switched off and back on still produces a line.
void RecordingView::RecordEnabledIfChanged() {
  if (!enabledChanged_) return;
  enabledChanged_ = false;
  std::string line = "enabled:";
  for (ControlId control : kStepControls) {
    if (IsEnabled(control)) line += " " + NameOf(control);
  }
  transcript_.push_back(line);
}

void RecordingView::SetText(ControlId control, const std::string& text) {
  // With a model attached, the status entry holds the model's full status rather than the possibly
  // shortened text shown, while onStatus still receives the shown text.
  const std::string& status = model ? model->status() : text;
  Record(control == ControlId::LabelStatus ? "status: " + status : "text " + NameOf(control) + ": " + text);
  if (control == ControlId::LabelStatus && onStatus) onStatus(text);
}

void RecordingView::SetStatusLines(int lines) { Record("status lines: " + std::to_string(lines)); }

void RecordingView::SetEnabled(ControlId control, bool enabled) {
  if (enabled_[static_cast<size_t>(control)] == enabled) return;
  enabled_[static_cast<size_t>(control)] = enabled;
  enabledChanged_ = true;
}

void RecordingView::SetProgress(int percent) { Record("progress: " + std::to_string(percent)); }

void RecordingView::SetFocus(ControlId control) { Record("focus: " + NameOf(control)); }

int RecordingView::TextWidth(ControlId, const std::string& text) { return static_cast<int>(8 * Characters(text)); }

void RecordingView::PumpEvents() {
  // At 1 the callback fires on this pump; at 0 the countdown stays off.
  if (atPump > 0 && --atPump == 0 && onPump) onPump();
  // Input queued while this batch runs waits for the next pump.
  std::vector<std::function<void()>> input = std::move(queuedInput);
  queuedInput.clear();
  for (const auto& made : input) made();
}

std::vector<std::string> RecordingView::ChooseInputs(const OpenDialogSetup& setup) {
  openRequests.push_back(setup);
  return inputsToChoose;
}

std::string RecordingView::ChooseOutput(const SaveDialogSetup& setup) {
  saveRequests.push_back(setup);
  Record("save: " + setup.proposedName + (setup.askBeforeReplacing ? ", asks before replacing" : ""));
  return outputToChoose;
}

void RecordingView::ShowError(const ErrorBox& box) {
  Record("error: " + box.text);
  if (!box.details.empty()) Record("details: " + box.details);
  if (!box.folderOf.empty()) Record("folder of: " + box.folderOf);
}

bool RecordingView::AskYesNo(const std::string& question) {
  Record("ask: " + question);
  return answerYes;
}

OpenOutcome RecordingView::OpenWithSystem(const std::string& path) {
  Record("open: " + path);
  return openOutcome;
}

void RecordingView::Close() { Record("close"); }

}  // namespace kombiva::test
