/*
 * Builds the „Korrekturen“ section of the report from the verdict's correction summaries. It makes
 * a table with one row per summary, giving the title, the grouped count, an example and the cause,
 * followed by a remark on what the count means. With no corrections, the section is a single
 * sentence instead. A row's title links to the rule's findings section only when the findings hold
 * a group for that rule, so a link never points at a section the report does not build.
 */
#include "check/report/corrections_section.h"

#include "check/report/pruefbericht.h"
#include "check/verdict/german_text.h"

namespace kombiva::check {
namespace {

using report::Cell;
using report::CellKind;
using report::Paragraph;
using report::ParagraphKind;

// "Beträge … neu geschrieben (größte Änderung 0,35 Cent)"
std::string KindText(const CorrectionSummary& summary) {
  // Starts from the rule's title. Only two kinds add a detail: the largest amount change in cents,
  // or the number of physical lines joined into records.
  std::string text(RuleFor(summary.rule).title);
  if (summary.kind == CorrectionKind::AmountsRewritten) {
    text += " (größte Änderung " + CentsText(summary.largestChangeCents) + ")";
  } else if (summary.kind == CorrectionKind::TseRecordJoined) {
    text += " (" + Counted(summary.physicalLines, words::kLine) + " insgesamt)";
  }
  return text;
}

bool HasPlaces(const Findings& findings, RuleId rule) {
  for (const Findings::Group* group : findings.Groups()) {
    if (group->rule == rule) return true;
  }
  return false;
}

}  // namespace

report::Section CorrectionsSection(const Verdict& verdict, const Findings& findings) {
  if (verdict.corrections.empty()) {
    return {"korrekturen", "Korrekturen", report::Tone::None,
            {Paragraph{"Kombiva hat beim Zusammenführen nichts geändert."}}, {}};
  }
  report::Table table{{{"Korrektur"}, {"Anzahl", CellKind::Number}, {"Beispiel"}, {"Grund"}}, {}, {}};
  for (const CorrectionSummary& summary : verdict.corrections) {
    // An empty link makes the HTML writer emit the cell without an anchor.
    std::string link = HasPlaces(findings, summary.rule) ? RuleSectionId(summary.rule) : "";
    table.rows.push_back({{{KindText(summary), CellKind::Text, link},
                           {GroupedNumber(summary.count), CellKind::Number},
                           {summary.example},
                           {std::string(RuleFor(summary.rule).cause)}}});
  }
  return {"korrekturen",
          "Korrekturen",
          report::Tone::None,
          {std::move(table), Paragraph{"Anzahl: wie oft Kombiva die Korrektur in allen Eingabedateien zusammen "
                                       "vorgenommen hat; ihre ersten Stellen stehen unter den Befunden.",
                                       ParagraphKind::Remark}},
          {}};
}

}  // namespace kombiva::check
