/*
 * Ties each control's enabled state and the focused button to the job step, so that each step has
 * one active button.
 */
#include "app/form/form_steps.h"

namespace kombiva {

bool EnabledIn(ControlId control, JobStep step) {
  switch (control) {
    case ControlId::LabelOpen:
    case ControlId::ButtonOpen:
      return step == JobStep::ChooseInputs;
    case ControlId::LabelSave:
    case ControlId::ButtonSave:
      return step == JobStep::NameOutput;
    case ControlId::LabelStart:
    case ControlId::ButtonStart:
      return step == JobStep::Start;
    case ControlId::ButtonBreak:
      return step == JobStep::Running;
    case ControlId::ButtonReport:
      // The report button is allowed in every step but Running; whether a report exists is checked
      // elsewhere.
      return step != JobStep::Running;
    default:
      return true;
  }
}

ControlId FocusIn(JobStep step) {
  switch (step) {
    case JobStep::ChooseInputs:
      return ControlId::ButtonOpen;
    case JobStep::NameOutput:
      return ControlId::ButtonSave;
    case JobStep::Start:
      return ControlId::ButtonStart;
    case JobStep::Running:
      break;
  }
  // Running and any value outside the cases focus "Abbrechen".
  return ControlId::ButtonBreak;
}

}  // namespace kombiva
