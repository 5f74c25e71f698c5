#pragma once

#include "check/findings.h"
#include "check/report/report_model.h"
#include "check/verdict/verdict.h"

namespace kombiva::check {

// The Prüfbericht's „Korrekturen“ after a merge: what Kombiva changed, a
// row per kind with its count, an example and why, so that an auditor who
// compares the total file with a register's own export finds every
// difference explained; each kind's places are among the findings.
report::Section CorrectionsSection(const Verdict& verdict, const Findings& findings);

}  // namespace kombiva::check
