#pragma once

#include <string_view>

namespace kombiva::check {

// The Prüfbericht's style sheet: report.css, built into the program.
extern const std::string_view kReportStyle;

}  // namespace kombiva::check
