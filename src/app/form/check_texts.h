#pragma once

#include <cstdint>
#include <string>

namespace kombiva {

// The question after a check that found errors: "Die Prüfung der
// Gesamtdatei hat 3 Fehler und 12 Warnungen gefunden. Prüfbericht öffnen?"
std::string OpenReportQuestion(int64_t errors, int64_t warnings);

// The error box when the check itself failed; the merge stays done.
std::string CheckFailureText(const std::string& reportPath, const std::string& message);

// The run's status line when no report was written: "Datei … erfolgreich
// erstellt. Prüfbericht nicht geschrieben."
std::string StatusWithoutReport(const std::string& runStatus);

}  // namespace kombiva
