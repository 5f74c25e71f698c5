#include "app/form/check_texts.h"

namespace kombiva {

namespace {

std::string Warnings(int64_t count) { return std::to_string(count) + (count == 1 ? " Warnung" : " Warnungen"); }

}  // namespace

std::string OpenReportQuestion(int64_t errors, int64_t warnings) {
  return "Die Prüfung der Gesamtdatei hat " + std::to_string(errors) + " Fehler und " + Warnings(warnings) +
         " gefunden. Prüfbericht öffnen?";
}

std::string CheckFailureText(const std::string& reportPath, const std::string& message) {
  return "Die Gesamtdatei wurde erstellt, aber ihr Prüfbericht " + reportPath +
         " konnte nicht geschrieben werden:\n" + message;
}

std::string StatusWithoutReport(const std::string& runStatus) { return runStatus + " Prüfbericht nicht geschrieben."; }

}  // namespace kombiva
