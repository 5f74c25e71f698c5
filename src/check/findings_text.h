#pragma once

#include <cstdint>
#include <string>

#include "check/findings.h"

namespace kombiva::check {

// "2 Fehler, 1 Warnung, 0 Hinweise"
std::string CountsText(int64_t errors, int64_t warnings, int64_t notes);
std::string CountsText(const Findings& findings);

// Kinds of findings and their places, for the Prüfbericht's banner:
// "0 Fehler · 1 Warnung (28 Stellen) · 0 Hinweise"
std::string BannerText(const Findings& findings);

// The findings for a terminal: each rule with its severity, count and
// places, one place a line.
std::string FindingsAsText(const Findings& findings);

// The findings for scripts: counts per severity, each rule with its count,
// and every listed place with rule, severity, file, line, column and text
// (and the cause, where a known one explains it).
std::string FindingsAsJson(const Findings& findings);

}  // namespace kombiva::check
