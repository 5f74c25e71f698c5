#pragma once

#include <exception>
#include <string>

#include "merge/number_format.h"

namespace kombiva {

// What the error box shows for a failed job: a German headline by the
// failure's kind, then the failure's message as it stands, and for an
// amount that could not be read one German line more, naming the
// separators the window reads amounts with.
std::string FailureText(const std::exception& failure, NumberFormat format);

}  // namespace kombiva
