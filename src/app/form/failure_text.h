#pragma once

#include <exception>
#include <string>

#include "merge/number_format.h"

namespace kombiva {

// What the error box shows for a failed job: a German headline by the
// failure's kind, then the failure's English message, and for an amount
// that could not be read one German line more, naming the separators the
// window reads amounts with (and those the line seems to use, where they
// seem the cause).
std::string FailureText(const std::exception& failure, NumberFormat format);

// The error box when the check of a written total file failed: the
// headline, that the total file stays, and the failure's message (which
// names the report, or the total file when it couldn't be read).
std::string CheckFailureText(const std::exception& failure);

}  // namespace kombiva
