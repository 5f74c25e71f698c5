#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace kombiva {

// The question after a check that found errors: "Die Prüfung der
// Gesamtdatei hat 3 Fehler und 12 Warnungen gefunden. Prüfbericht öffnen?"
std::string OpenReportQuestion(int64_t errors, int64_t warnings);

// The error box when the check itself failed: a German headline by the
// failure's kind, then that the merge stays done, and the failure's message.
std::string CheckFailureText(const std::string& reportPath, const std::exception& failure);

// The error box when the system could not open the report.
std::string ReportNotOpenedText(const std::string& reportPath);

// The run's status line when no report was written: "Datei … erfolgreich
// erstellt. Prüfbericht nicht geschrieben."
std::string StatusWithoutReport(const std::string& runStatus);

}  // namespace kombiva
