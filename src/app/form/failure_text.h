#pragma once

#include <exception>
#include <string>
#include <vector>

#include "app/form/form_view.h"
#include "merge/number_format.h"

namespace kombiva {

// The error box for a failed job: the German headline of the failure's
// kind (for an amount that could not be read, a line more naming the
// separators the window reads amounts with, and those the line seems to
// use where they seem the cause), the English message in the
// details. Damaged or unreadable inputs (of the job's `inputs`; the
// program's own files are none) are named all together, at most five, with
// what to do, and the box says that no total file was written.
ErrorBox FailureBox(const std::exception& failure, NumberFormat format, const std::vector<std::string>& inputs);

// The status line after a run that wrote no total file: "Keine
// Gesamtdatei erstellt: 1 Eingabedatei ist beschädigt."
std::string FailureStatus(const std::exception& failure, const std::vector<std::string>& inputs);

// The error box when the check of a written total file failed: the
// headline and that the total file stays; the failure's message (which
// names the report, or the total file when it couldn't be read) in the
// details.
ErrorBox CheckFailureBox(const std::exception& failure);

}  // namespace kombiva
