#pragma once

#include "app/form/form_layout.h"
#include "app/run_channels.h"

namespace kombiva {

// A step label has the state of its button; the other labels and the
// progress bar are always enabled. "Prüfbericht öffnen" is enabled outside
// a run, as far as the step goes: it needs a report too.
bool EnabledIn(ControlId control, JobStep step);

// The enabled button of the step, which has the focus.
ControlId FocusIn(JobStep step);

}  // namespace kombiva
