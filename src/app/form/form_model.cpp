#include "app/form/form_model.h"

#include <exception>
#include <utility>

#include "app/form/check_texts.h"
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
  return {form_texts::kSaveTitle, {{"TAR-Dateien (*.tar)", "*.tar"}}, ProposedOutputName(firstInput)};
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

void FormModel::ShowStatus(const std::string& text) {
  status_ = text;
  view_.SetText(ControlId::LabelStatus, ShortenedStatus(text, kStatusWidth, [this](const std::string& shown) {
                  return view_.TextWidth(ControlId::LabelStatus, shown);
                }));
}

void FormModel::ShowProgress(int percent) { view_.SetProgress(percent); }

void FormModel::ShowStep(JobStep step) {
  // Keys and clicks that waited while the run kept the window busy were
  // meant for the run, never for step 1.
  if (step_ == JobStep::Running && step == JobStep::ChooseInputs) view_.DropPendingInput();
  step_ = step;
  for (const ControlLayout& control : kControls) view_.SetEnabled(control.id, EnabledIn(control.id, step));
  view_.SetFocus(FocusIn(step));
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
  bool wroteTotalFile = false;
  try {
    job_.RunJob(inputs_, output_);
    wroteTotalFile = !job_.Stopped();
  } catch (const std::exception& failure) {
    ShowFailure(failure);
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
    ShowFailure(refusal);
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
  std::optional<std::string> failure;
  bool totalFileChanged = false;
  try {
    outcome = placed->CheckAndWriteReport(
        job_.RunFindings(),
        [this] {
          PumpEvents();
          return checkStopRequested_;
        },
        job_.Provenance());
  } catch (const WrittenFileChanged& error) {
    totalFileChanged = true;
    failure = FailureText(error, numberFormat_);
  } catch (const std::exception& error) {
    failure = CheckFailureText(error);
  }
  checking_ = false;
  if (totalFileChanged) {
    ShowStatus("");
  } else if (failure) {
    ShowStatus(StatusWithoutReport(runStatus));
  } else if (outcome) {
    ShowStatus(StatusWithCheck(runStatus, outcome->verdict));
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

// Warnings and notes alone are in the report, without a box.
void FormModel::OfferReport(const check::CheckOutcome& outcome) {
  if (view_.AskYesNo(ReportQuestion(outcome.verdict)) && !view_.OpenWithSystem(outcome.reportPath)) {
    view_.ShowError(ReportNotOpenedText(outcome.reportPath));
  }
  view_.SetFocus(FocusIn(step_));
}

// The job has cleaned up behind the failure (a run has shown step 1 itself);
// the user begins again at step 1. The focus comes back from the error box.
void FormModel::ShowFailure(const std::exception& failure) {
  if (step_ != JobStep::ChooseInputs) ShowStep(JobStep::ChooseInputs);
  view_.ShowError(FailureText(failure, numberFormat_));
  view_.SetFocus(FocusIn(step_));
}

JobSettings WindowJobSettings() {
  const std::string exeFolder = platform::ExecutableFolder();
  const platform::RegionalSeparators separators = platform::RegionalNumberSeparators();
  return {ChooseWorkingBase(exeFolder), exeFolder, separators.decimal, separators.thousands};
}

}  // namespace kombiva
