#include "app/form/check_texts.h"

namespace kombiva {

namespace {

std::string Counted(int64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string OpenReportQuestion(int64_t errors, int64_t warnings) {
  return "Die Prüfung der Gesamtdatei hat " + Counted(errors, "Fehler", "Fehler") + " und " +
         Counted(warnings, "Warnung", "Warnungen") + " gefunden. Prüfbericht öffnen?";
}

std::string CheckFailureText(const std::string& reportPath, const std::string& message) {
  return "Die Gesamtdatei wurde erstellt, aber ihr Prüfbericht " + reportPath +
         " konnte nicht geschrieben werden:\n" + message;
}

}  // namespace kombiva
