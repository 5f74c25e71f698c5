#pragma once

#include <string>
#include <vector>

#include "app/form/form_view.h"
#include "app/form/status_shortening.h"
#include "app/job.h"
#include "app/run_channels.h"
#include "check/total_file_report.h"
#include "merge/number_format.h"

namespace kombiva {

// The main window without its toolkit: the three steps, the run and what
// the controls show, drawn by a FormView. Each click handler turns a click
// into one call of the job; the job reports back through the four channels.
class FormModel : public RunChannels {
 public:
  // The open dialog opens in `settings.dataFolder`, the program's own folder.
  FormModel(JobSettings settings, FormView& view);

  // Once the view's controls exist.
  void FormCreate();
  // A click, or Enter or Space on the focused button. Only the enabled
  // button of the current step does anything.
  void Click(ControlId button);
  // The user asks to close the window; true when it may close now. During a
  // run or the check after it, it counts as "Abbrechen", and the window
  // closes once they end.
  bool CloseRequested();

  void ShowStatus(const std::string& text) override;
  void ShowProgress(int percent) override;
  void ShowStep(JobStep step) override;
  void PumpEvents() override;

  JobStep step() const { return step_; }
  // The status text in full, before it was shortened to fit.
  const std::string& status() const { return status_; }
  // The lines the status line takes now: 1 or 2.
  int statusLines() const { return statusLines_; }

 private:
  void ButtonOpenClick();
  void ButtonSaveClick();
  void ButtonStartClick();
  void ButtonBreakClick();
  void ButtonReportClick();
  bool Enabled(ControlId control) const;
  bool ReportExists() const;
  TextSpan NameIn(const std::string& text) const;
  bool RefuseUnsuitableOutputs();
  void CheckTotalFile();
  void OfferReport(const check::CheckOutcome& outcome);
  void ShowFailure(const std::exception& failure);
  void ShowRunFailure(const std::exception& failure);

  FormView& view_;
  std::string exeFolder_;
  NumberFormat numberFormat_;
  std::vector<std::string> inputs_;
  std::string output_;
  std::string status_;
  int statusLines_ = 1;
  std::string reportPath_;  // the last run's report; empty: none
  JobStep step_ = JobStep::ChooseInputs;
  bool closeAfterRun_ = false;
  bool checking_ = false;
  bool checkStopRequested_ = false;
  Job job_;
};

// The window's job: the data files beside the program, the working folders
// there too where they can be made (else in the user's own folder), and
// the regional number format.
JobSettings WindowJobSettings();

}  // namespace kombiva
