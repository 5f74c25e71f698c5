#include "app/form/check_texts.h"

#include "app/form/failure_headline.h"

namespace kombiva {

namespace {

std::string Warnings(int64_t count) { return std::to_string(count) + (count == 1 ? " Warnung" : " Warnungen"); }

}  // namespace

std::string OpenReportQuestion(int64_t errors, int64_t warnings) {
  return "Die Prüfung der Gesamtdatei hat " + std::to_string(errors) + " Fehler und " + Warnings(warnings) +
         " gefunden. Prüfbericht öffnen?";
}

std::string CheckFailureText(const std::string& reportPath, const std::exception& failure) {
  return FailureHeadline(failure) + "\n\nDie Gesamtdatei wurde erstellt, aber ihr Prüfbericht " + reportPath +
         " konnte nicht geschrieben werden:\n" + failure.what();
}

std::string ReportNotOpenedText(const std::string& reportPath) {
  return "Der Prüfbericht konnte nicht geöffnet werden: " + reportPath;
}

std::string StatusWithoutReport(const std::string& runStatus) { return runStatus + " Prüfbericht nicht geschrieben."; }

}  // namespace kombiva
