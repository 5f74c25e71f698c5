#pragma once

#include <string>

#include "check/verdict/verdict.h"

namespace kombiva {

// The box after a check that found problems: the verdict's paragraphs on
// them, its counts and the question.
std::string ReportQuestion(const check::Verdict& verdict);

// The run's status line with the verdict: "… Prüfung ohne Befund." or
// "… Prüfung: 1 Kassenabschluss fehlt, 1 Fehler (siehe Prüfbericht)."
std::string StatusWithCheck(const std::string& runStatus, const check::Verdict& verdict);

// The run's status line when "Abbrechen" stopped the check.
std::string StatusCheckStopped(const std::string& runStatus);

// The error box when the system could not open the report.
std::string ReportNotOpenedText(const std::string& reportPath);

// The run's status line when no report was written: "Datei … erfolgreich
// erstellt. Prüfbericht nicht geschrieben."
std::string StatusWithoutReport(const std::string& runStatus);

}  // namespace kombiva
