#pragma once

#include <string>

#include "app/form/form_view.h"
#include "check/verdict/verdict.h"

namespace kombiva {

// The box after a check that found problems: the verdict's counts, its
// paragraphs on the problems, each ending in what to do, and the question.
std::string ReportQuestion(const check::Verdict& verdict);

// The run's status line with the verdict. A clean total file keeps the
// run's "Datei … erfolgreich erstellt." and adds "Prüfung ohne Befund.";
// one with errors is no success: "Gesamtdatei „G.tar“ erstellt; die
// Prüfung hat Probleme gefunden: 2 Kassenabschlüsse fehlen, 1 ist doppelt
// (siehe Prüfbericht)."
std::string StatusWithCheck(const std::string& runStatus, const std::string& totalFile,
                            const check::Verdict& verdict);

// The run's status line when "Abbrechen" stopped the check.
std::string StatusCheckStopped(const std::string& runStatus);

// The run's status line when no report was written: "Datei … erfolgreich
// erstellt. Prüfbericht nicht geschrieben."
std::string StatusWithoutReport(const std::string& runStatus);

// The stop's status line when an older total file of the name chosen
// stays: "Abgebrochen nach 3 Sekunden! Die vorhandene Datei „G.tar“ bleibt
// unverändert."
std::string StatusStoppedBeside(const std::string& runStatus, const std::string& totalFile);

// The error box when the system could not open the report: why, and the
// way on, with the report's folder to show.
ErrorBox ReportNotOpenedBox(const std::string& reportPath, OpenOutcome outcome);
// The error box when the report is gone.
ErrorBox ReportGoneBox(const std::string& reportPath);

}  // namespace kombiva
