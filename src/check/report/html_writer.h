#pragma once

#include <string>

#include "check/report/report_model.h"

namespace kombiva::check::report {

// The report as one self-contained HTML page in UTF-8: the style sheet
// inside, no script, nothing loaded from elsewhere. Text is escaped in one
// place, and bytes that are no UTF-8 become U+FFFD. The head carries
// Kombiva's mark, <meta name="generator" content="Kombiva VERSION">, by
// which Kombiva knows its own reports.
std::string HtmlOf(const Report& report);

}  // namespace kombiva::check::report
