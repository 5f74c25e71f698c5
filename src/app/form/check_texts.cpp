#include "app/form/check_texts.h"

#include "check/verdict/verdict_text.h"

namespace kombiva {

std::string ReportQuestion(const check::Verdict& verdict) {
  std::string text;
  for (const std::string& paragraph : check::ProblemParagraphs(verdict)) text += paragraph + "\n\n";
  return text + "Ergebnis der Prüfung: " + check::CountsText(verdict) + ".\nMöchten Sie den Prüfbericht öffnen?";
}

std::string StatusWithCheck(const std::string& runStatus, const check::Verdict& verdict) {
  return runStatus + " " + check::VerdictStatus(verdict);
}

std::string StatusCheckStopped(const std::string& runStatus) { return runStatus + " Prüfung abgebrochen."; }

std::string ReportNotOpenedText(const std::string& reportPath) {
  return "Der Prüfbericht konnte nicht geöffnet werden: " + reportPath;
}

std::string StatusWithoutReport(const std::string& runStatus) { return runStatus + " Prüfbericht nicht geschrieben."; }

}  // namespace kombiva
