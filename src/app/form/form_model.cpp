#include "app/form/form_model.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "app/form/check_texts.h"
#include "app/form/failure_headline.h"
#include "app/form/failure_text.h"
#include "app/form/form_steps.h"
#include "app/form/proposed_name.h"
#include "app/form/status_shortening.h"
#include "app/output_refusal.h"
#include "app/working_folders.h"
#include "archive/read_behind_writer.h"
#include "platform/file_system.h"
#include "platform/regional.h"

namespace kombiva {

namespace {

OpenDialogSetup OpenDialog1(const std::string& exeFolder) {
  return {form_texts::kOpenTitle,
          {{"TGZ-Dateien (*.tgz)", "*.tgz"}, {"TAR-Dateien (*.tar)", "*.tar"}, {"Alle Dateien (*.*)", "*.*"}},
          exeFolder};
}

SaveDialogSetup SaveDialog1(const std::string& firstInput) {
  return {form_texts::kSaveTitle, {{"TAR-Dateien (*.tar)", "*.tar"}}, ProposedOutputName(firstInput), true};
}

// The window checks every total file it writes, while writing it.
JobSettings WithCheck(JobSettings settings) {
  settings.checkTotalFile = true;
  return settings;
}

}  // namespace

FormModel::FormModel(JobSettings settings, FormView& view)
    : view_(view),
      exeFolder_(settings.dataFolder),
      numberFormat_{settings.decimalSeparator, settings.thousandsSeparator},
      job_(WithCheck(std::move(settings)), *this) {}

void FormModel::FormCreate() {
  ShowStatus("");
  ShowStep(JobStep::ChooseInputs);
}

void FormModel::Click(ControlId button) {
  if (!EnabledIn(button, step_)) return;
  switch (button) {
    case ControlId::ButtonOpen:
      return ButtonOpenClick();
    case ControlId::ButtonSave:
      return ButtonSaveClick();
    case ControlId::ButtonStart:
      return ButtonStartClick();
    case ControlId::ButtonBreak:
      return ButtonBreakClick();
    case ControlId::ButtonReport:
      return ButtonReportClick();
    default:
      return;
  }
}

bool FormModel::CloseRequested() {
  if (!job_.IsRunning() && !checking_) return true;
  closeAfterRun_ = true;
  ButtonBreakClick();
  return false;
}

// The status line shows its whole text on up to two lines; only a path or
// file name in it may be shortened to fit.
void FormModel::ShowStatus(const std::string& text) {
  status_ = text;
  const std::vector<std::string> lines =
      StatusLines(text, NameIn(text), kStatusWidth, kStatusMaxLines,
                  [this](const std::string& line) { return view_.TextWidth(ControlId::LabelStatus, line); });
  std::string shown;
  for (const std::string& line : lines) shown += (shown.empty() ? "" : "\n") + line;
  view_.SetText(ControlId::LabelStatus, shown);
  const int statusLines = std::min(static_cast<int>(lines.size()), kStatusMaxLines);
  if (statusLines != statusLines_) {
    statusLines_ = statusLines;
    view_.SetStatusLines(statusLines);
  }
}

// The longest of the paths and names the job knows that the text holds:
// the total file's, an input's.
TextSpan FormModel::NameIn(const std::string& text) const {
  TextSpan name;
  auto consider = [&](const std::string& candidate) {
    const size_t at = candidate.empty() ? std::string::npos : text.find(candidate);
    if (at != std::string::npos && candidate.size() > name.size) name = {at, candidate.size()};
  };
  consider(output_);
  consider(platform::BareName(output_));
  for (const std::string& input : inputs_) consider(platform::BareName(input));
  if (name.size > 0) return name;
  // Any other path (a folder in a failure's headline): its folders.
  const size_t first = text.find_first_of("/\\");
  const size_t last = text.find_last_of("/\\");
  return first == std::string::npos ? TextSpan{} : TextSpan{first, last + 1 - first};
}

void FormModel::ShowProgress(int percent) { view_.SetProgress(percent); }

void FormModel::ShowStep(JobStep step) {
  // Keys and clicks that waited while the run kept the window busy were
  // meant for the run, never for step 1.
  if (step_ == JobStep::Running && step == JobStep::ChooseInputs) view_.DropPendingInput();
  step_ = step;
  for (const ControlLayout& control : kControls) view_.SetEnabled(control.id, Enabled(control.id));
  view_.SetFocus(FocusIn(step));
}

bool FormModel::Enabled(ControlId control) const {
  return EnabledIn(control, step_) && (control != ControlId::ButtonReport || ReportExists());
}

bool FormModel::ReportExists() const {
  return !reportPath_.empty() && platform::KindOf(reportPath_) == platform::PathKind::File;
}

void FormModel::PumpEvents() { view_.PumpEvents(); }

void FormModel::ButtonOpenClick() {
  std::vector<std::string> chosen = view_.ChooseInputs(OpenDialog1(exeFolder_));
  if (chosen.empty()) return;
  inputs_ = std::move(chosen);
  ShowStep(JobStep::NameOutput);
  try {
    job_.PrepareJob();
  } catch (const std::exception& failure) {
    ShowFailure(failure);
  }
}

void FormModel::ButtonSaveClick() {
  std::string chosen = view_.ChooseOutput(SaveDialog1(inputs_.front()));
  if (chosen.empty()) return;
  output_ = std::move(chosen);
  ShowStep(JobStep::Start);
  PumpEvents();
}

void FormModel::ButtonStartClick() {
  output_ = platform::NameAsStored(output_);  // the one name the total file goes by
  if (!RefuseUnsuitableOutputs()) return;
  reportPath_.clear();
  bool wroteTotalFile = false;
  try {
    job_.RunJob(inputs_, output_);
    wroteTotalFile = !job_.Stopped();
    if (job_.Stopped() && platform::KindOf(output_) == platform::PathKind::File) {
      ShowStatus(StatusStoppedBeside(status_, output_));
    }
  } catch (const std::exception& failure) {
    ShowRunFailure(failure);
  }
  if (wroteTotalFile) CheckTotalFile();
  if (closeAfterRun_) {
    closeAfterRun_ = false;
    view_.Close();
  }
}

// What the run would write over that isn't its to replace (an input, a
// link, a folder or a device) is refused before the run starts, and the
// folders prepared for the job are given back.
bool FormModel::RefuseUnsuitableOutputs() {
  try {
    kombiva::RefuseUnsuitableOutputs(output_, inputs_, true);
  } catch (const std::exception& refusal) {
    job_.Release();
    ShowRunFailure(refusal);
    return false;
  }
  return true;
}

void FormModel::ButtonBreakClick() {
  if (checking_) {
    checkStopRequested_ = true;
  } else {
    job_.RequestStop();
  }
}

// The report may have gone since the run, or the system may have no
// program for it: the box says why and how to open it all the same.
void FormModel::ButtonReportClick() {
  if (reportPath_.empty()) return;
  OpenOutcome opened = ReportExists() ? view_.OpenWithSystem(reportPath_) : OpenOutcome::Failed;
  if (opened != OpenOutcome::Opened) {
    view_.ShowError(ReportExists() ? ReportNotOpenedBox(reportPath_, opened) : ReportGoneBox(reportPath_));
    view_.SetEnabled(ControlId::ButtonReport, Enabled(ControlId::ButtonReport));
  }
  view_.SetFocus(FocusIn(step_));
}

// The total file is complete before the check's end, so "Abbrechen" only
// stops the check, and a failed check leaves the run a success: the status
// line keeps the run's text and adds what became of the check. A total file
// that isn't what was written (another program changed or replaced it) is
// the run's failure after all.
void FormModel::CheckTotalFile() {
  std::unique_ptr<PlacedTotalFile> placed = job_.TakeTotalFileCheck();
  if (!placed) return;
  const std::string runStatus = status_;
  ShowStep(JobStep::Running);
  ShowStatus(form_texts::kCheckingStatus);
  checking_ = true;
  checkStopRequested_ = false;
  std::optional<check::CheckOutcome> outcome;
  std::optional<ErrorBox> failure;
  std::optional<std::string> changedStatus;  // another program changed the total file
  try {
    outcome = placed->CheckAndWriteReport(
        job_.RunFindings(),
        [this] {
          PumpEvents();
          return checkStopRequested_;
        },
        job_.Provenance());
  } catch (const WrittenFileChanged& error) {
    changedStatus = FailureHeadline(error, HeadlineFor::StatusLine);
    failure = FailureBox(error, numberFormat_, inputs_);
  } catch (const std::exception& error) {
    failure = CheckFailureBox(error);
  }
  checking_ = false;
  if (changedStatus) {
    ShowStatus(*changedStatus);
  } else if (failure) {
    ShowStatus(StatusWithoutReport(runStatus));
  } else if (outcome) {
    reportPath_ = outcome->reportPath;
    ShowStatus(StatusWithCheck(runStatus, output_, outcome->verdict));
  } else {
    ShowStatus(StatusCheckStopped(runStatus));
  }
  ShowStep(JobStep::ChooseInputs);
  if (failure) {
    view_.ShowError(*failure);
    view_.SetFocus(FocusIn(step_));
  } else if (outcome && outcome->verdict.state == check::Verdict::State::Problems) {
    OfferReport(*outcome);
  }
}

// Warnings and notes alone are in the report, without a box; "Prüfbericht
// öffnen" opens it.
void FormModel::OfferReport(const check::CheckOutcome& outcome) {
  if (view_.AskYesNo(ReportQuestion(outcome.verdict))) {
    ButtonReportClick();
  } else {
    view_.SetFocus(FocusIn(step_));
  }
}

// The job has cleaned up behind the failure (a run has shown step 1 itself);
// the user begins again at step 1. The focus comes back from the error box.
void FormModel::ShowFailure(const std::exception& failure) {
  if (step_ != JobStep::ChooseInputs) ShowStep(JobStep::ChooseInputs);
  view_.ShowError(FailureBox(failure, numberFormat_, inputs_));
  view_.SetFocus(FocusIn(step_));
}

// No total file came of the run: the status line says so and why, and the
// bar starts again.
void FormModel::ShowRunFailure(const std::exception& failure) {
  ShowStatus(FailureStatus(failure, inputs_));
  ShowProgress(0);
  ShowFailure(failure);
}

JobSettings WindowJobSettings() {
  const std::string exeFolder = platform::ExecutableFolder();
  const platform::RegionalSeparators separators = platform::RegionalNumberSeparators();
  return {ChooseWorkingBase(exeFolder), exeFolder, separators.decimal, separators.thousands};
}

}  // namespace kombiva
