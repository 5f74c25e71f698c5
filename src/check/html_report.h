#pragma once

#include <string>

#include "check/total_file_check.h"

namespace kombiva::check {

// The Prüfbericht: one self-contained German HTML page with the period, the
// registers with their closings and totals, and the findings by rule.
std::string HtmlReport(const CheckResult& result, const std::string& totalFileName);

}  // namespace kombiva::check
