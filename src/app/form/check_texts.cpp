#include "app/form/check_texts.h"

#include "app/form/failure_headline.h"
#include "check/verdict/german_text.h"
#include "check/verdict/verdict_text.h"
#include "platform/file_system.h"

namespace kombiva {

std::string ReportQuestion(const check::Verdict& verdict) {
  std::string text = "Ergebnis der Prüfung: " + check::CountsText(verdict) + ".";
  for (const std::string& paragraph : check::ProblemParagraphs(verdict)) text += "\n\n" + paragraph;
  return text + "\n\nMöchten Sie den Prüfbericht öffnen?";
}

std::string StatusWithCheck(const std::string& runStatus, const std::string& totalFile,
                            const check::Verdict& verdict) {
  if (verdict.state != check::Verdict::State::Problems) return runStatus + " " + check::VerdictStatus(verdict);
  return "Gesamtdatei " + check::Quoted(platform::BareName(totalFile)) + " erstellt; " + check::VerdictStatus(verdict);
}

std::string StatusCheckStopped(const std::string& runStatus) { return runStatus + " Prüfung abgebrochen."; }

std::string StatusWithoutReport(const std::string& runStatus) { return runStatus + " Prüfbericht nicht geschrieben."; }

std::string StatusStoppedBeside(const std::string& runStatus, const std::string& totalFile) {
  return runStatus + " Die vorhandene Datei " + check::Quoted(platform::BareName(totalFile)) + " bleibt unverändert.";
}

ErrorBox ReportNotOpenedBox(const std::string& reportPath, OpenOutcome outcome) {
  const std::string reason = outcome == OpenOutcome::NoProgram
                                 ? "Für HTML-Dateien ist kein Programm eingerichtet."
                                 : "Das System konnte kein Programm dafür starten.";
  return {"Der Prüfbericht konnte nicht geöffnet werden. " + reason +
              "\n\nÖffnen Sie die Datei mit Ihrem Browser:\n" + PathInBox(reportPath),
          "", reportPath};
}

ErrorBox ReportGoneBox(const std::string& reportPath) {
  return {"Der Prüfbericht ist nicht mehr vorhanden:\n" + PathInBox(reportPath) +
              "\n\nErstellen Sie die Gesamtdatei neu, dann schreibt Kombiva auch den Prüfbericht neu.",
          "", ""};
}

}  // namespace kombiva
