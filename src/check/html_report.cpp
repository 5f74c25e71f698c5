#include "check/html_report.h"

#include "check/csv_fields.h"
#include "check/findings_text.h"
#include "check/number_text.h"

namespace kombiva::check {
namespace {

constexpr char kStyle[] = R"(
body { font-family: "Segoe UI", Carlito, Arial, sans-serif; margin: 2em auto; max-width: 60em; color: #222; }
h1 { font-size: 1.6em; margin-bottom: 0.2em; }
h2 { font-size: 1.2em; border-bottom: 1px solid #ccc; padding-bottom: 0.2em; margin-top: 1.6em; }
h3 { font-size: 1em; margin: 1.2em 0 0.4em; }
table { border-collapse: collapse; width: 100%; font-size: 0.92em; }
th, td { text-align: left; padding: 0.25em 0.6em; border-bottom: 1px solid #e4e4e4; vertical-align: top; }
td.number, th.number { text-align: right; }
.verdict { padding: 0.5em 0.8em; border-radius: 4px; font-weight: bold; }
.verdict.fehler { background: #fbe3e3; color: #8a1111; }
.verdict.warnung { background: #fff4d6; color: #6b4e00; }
.verdict.ok { background: #e3f4e3; color: #1d5e1d; }
.rule.error h3 { color: #8a1111; }
.rule.warning h3 { color: #6b4e00; }
.rule.note h3 { color: #335; }
.rule-id { color: #777; font-family: monospace; font-weight: normal; }
.more { color: #555; font-style: italic; }
)";

std::string Html(std::string_view text) {
  std::string html;
  for (char c : ValidUtf8(text)) {
    switch (c) {
      case '&': html += "&amp;"; break;
      case '<': html += "&lt;"; break;
      case '>': html += "&gt;"; break;
      case '"': html += "&quot;"; break;
      default: html += c;
    }
  }
  return html;
}

// 2026-01-02 as 02.01.2026; anything else as it stands.
std::string GermanDate(const std::string& iso) {
  if (iso.size() != 10 || iso[4] != '-' || iso[7] != '-') return iso;
  return iso.substr(8, 2) + "." + iso.substr(5, 2) + "." + iso.substr(0, 4);
}

std::string GapsText(const RegisterSummary& entry) {
  if (entry.gaps.empty()) return "keine";
  std::string text;
  for (auto [first, last] : entry.gaps) {
    if (!text.empty()) text += ", ";
    text += std::to_string(first);
    if (last != first) text += "–" + std::to_string(last);
  }
  return text;
}

std::string Cell(const std::string& text, bool number = false) {
  return std::string(number ? "<td class=\"number\">" : "<td>") + Html(text) + "</td>";
}

std::string PeriodSection(const CheckSummary& summary) {
  std::string period = summary.firstClosingDate.empty()
                           ? "Keine Kassenabschlüsse gefunden."
                           : GermanDate(summary.firstClosingDate) + " bis " + GermanDate(summary.lastClosingDate);
  return "<section id=\"zeitraum\">\n<h2>Zeitraum</h2>\n<p>" + Html(period) + "</p>\n</section>\n";
}

std::string RegistersSection(const CheckSummary& summary) {
  std::string html =
      "<section id=\"kassen\">\n<h2>Kassen und Kassenabschlüsse</h2>\n<table>\n<thead><tr><th>Kasse</th>"
      "<th class=\"number\">Abschlüsse</th><th class=\"number\">Erste Z_NR</th><th class=\"number\">Letzte Z_NR</th>"
      "<th>Lücken</th><th class=\"number\">Doppelt</th><th class=\"number\">Belege</th>"
      "<th class=\"number\">Umsatz brutto</th></tr></thead>\n<tbody>\n";
  for (const RegisterSummary& entry : summary.registers) {
    bool hasClosings = entry.closings > 0;
    html += "<tr>" + Cell(entry.registerId) + Cell(std::to_string(entry.closings), true) +
            Cell(hasClosings ? std::to_string(entry.firstNumber) : "–", true) +
            Cell(hasClosings ? std::to_string(entry.lastNumber) : "–", true) + Cell(GapsText(entry)) +
            Cell(std::to_string(entry.doubles), true) + Cell(std::to_string(entry.receipts), true) +
            Cell(FormatScaledAmount(entry.grossRevenue), true) + "</tr>\n";
  }
  html += "</tbody>\n</table>\n<p class=\"more\">Belege und Umsatz brutto: Datensätze und Summe UMS_BRUTTO "
          "der transactions.csv.</p>\n</section>\n";
  return html;
}

// A rule's cases of another weight than its own get a section of their own.
std::string SectionId(const Rule& rule, Severity severity) {
  std::string id = "regel-" + std::string(rule.name);
  return severity == rule.severity ? id : id + "-" + std::string(SeverityName(severity));
}

std::string RuleSection(const Findings::Group& group) {
  const Rule& rule = RuleFor(group.rule);
  std::string html = "<section class=\"rule " + std::string(SeverityName(group.severity)) + "\" id=\"" +
                     SectionId(rule, group.severity) + "\">\n<h3>" + Html(SeverityGermanName(group.severity)) + ": " +
                     Html(rule.title) + " (" + std::to_string(group.count) + ") <span class=\"rule-id\">" +
                     Html(rule.name) + "</span></h3>\n";
  html += "<table>\n<thead><tr><th>Datei</th><th class=\"number\">Zeile</th><th class=\"number\">Spalte</th>"
          "<th>Befund</th></tr></thead>\n<tbody>\n";
  for (const Finding& place : group.places) {
    html += "<tr>" + Cell(place.file) + Cell(place.line > 0 ? std::to_string(place.line) : "", true) +
            Cell(place.column > 0 ? std::to_string(place.column) : "", true) + Cell(place.text) + "</tr>\n";
  }
  html += "</tbody>\n</table>\n";
  if (auto unlisted = group.count - static_cast<int64_t>(group.places.size()); unlisted > 0) {
    html += "<p class=\"more\">… und " + std::to_string(unlisted) + " weitere Stellen.</p>\n";
  }
  return html + "</section>\n";
}

std::string FindingsSection(const Findings& findings) {
  std::string html = "<section id=\"befunde\">\n<h2>Befunde</h2>\n";
  if (findings.Empty()) html += "<p>Keine Befunde.</p>\n";
  for (const Findings::Group* group : findings.Groups()) html += RuleSection(*group);
  return html + "</section>\n";
}

std::string VerdictClass(const Findings& findings) {
  if (findings.Count(Severity::Error) > 0) return "fehler";
  if (findings.Count(Severity::Warning) > 0) return "warnung";
  return "ok";
}

}  // namespace

std::string HtmlReport(const CheckResult& result, const std::string& totalFileName) {
  return "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n<title>Prüfbericht " +
         Html(totalFileName) + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n<h1>Prüfbericht</h1>\n" +
         "<p id=\"gesamtdatei\">Gesamtdatei: <strong>" + Html(totalFileName) + "</strong></p>\n" +
         "<p id=\"ergebnis\" class=\"verdict " + VerdictClass(result.findings) + "\">" +
         Html(CountsText(result.findings)) + "</p>\n" + PeriodSection(result.summary) +
         RegistersSection(result.summary) + FindingsSection(result.findings) + "</body>\n</html>\n";
}

}  // namespace kombiva::check
