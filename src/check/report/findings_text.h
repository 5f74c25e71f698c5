#pragma once

#include <string>

#include "check/findings.h"
#include "check/verdict/verdict.h"

namespace kombiva::check {

// The findings for a terminal: each rule with its severity, count and
// places, one place a line.
std::string FindingsAsText(const Findings& findings);

// The verdict and its findings for scripts: the state, the places and kinds
// per severity, the closing problems, each rule with its count, and every
// listed place with rule, severity, file, line, column and text (and the
// cause, where a known one explains the rule's places).
std::string FindingsAsJson(const Findings& findings, const Verdict& verdict);

}  // namespace kombiva::check
