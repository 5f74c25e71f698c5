/*
 * Assembles the Prüfbericht's report model from a check result, its verdict and the report facts.
 * Pruefbericht builds one ClosingIndex, keyed by register, creation value and number, holding each
 * closing's day and, after a merge, the inputs that held it. The closings, findings and inputs
 * sections share it, so they name a closing the same way. The sections come in fixed order:
 * result, period, closings by day, registers, then findings with one subsection per rule group.
 * The corrections and inputs sections follow only when provenance lists inputs. SectionId gives
 * each rule section its anchor, which the findings overview and the corrections table link to.
 */
#include "check/report/pruefbericht.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "base/saturating.h"
#include "base/version.h"
#include "check/report/corrections_section.h"
#include "check/verdict/german_text.h"
#include "check/verdict/verdict_text.h"
#include "platform/file_system.h"

namespace kombiva::check {
namespace {

using report::Cell;
using report::CellKind;
using report::Paragraph;
using report::ParagraphKind;
using report::Row;
using report::RowKind;
using report::Section;
using report::Table;
using report::Tone;

Cell Number(std::string text) { return {std::move(text), CellKind::Number}; }

Paragraph Remark(std::string text) { return {std::move(text), ParagraphKind::Remark}; }

// One number when both ends match, otherwise "first bis last": (5, 7) gives "5 bis 7".
std::string NumberRange(int64_t first, int64_t last) {
  return first == last ? std::to_string(first) : std::to_string(first) + " bis " + std::to_string(last);
}

using ClosingKey = std::tuple<std::string, std::string, std::string>;  // register, Z_ERSTELLUNG, Z_NR

// What the report knows of the closings: their days and, after a merge,
// the inputs that held them.
class ClosingIndex {
 public:
  // days_ maps every closing in the summary to DayOf's result. inputs_ collects, per closing, the
  // bare names of the inputs that hold it, in input order; a closing found in two inputs gets both
  // names.
  ClosingIndex(const CheckSummary& summary, const Provenance* provenance) {
    for (const RegisterSummary& entry : summary.registers) {
      for (const ClosingSummary& closing : entry.closingList) {
        days_[{entry.registerId, closing.created, closing.number}] = DayOf(closing);
      }
    }
    // Without provenance, inputs_ stays empty. InputsText then lists no names, and Name adds no
    // "(in …)".
    if (!provenance) return;
    for (const InputRecord& input : provenance->inputs) {
      for (const ClosingKeyText& closing : input.closings) {
        inputs_[{closing.registerId, closing.created, closing.number}].push_back(platform::BareName(input.path));
      }
    }
  }

  // "A.tgz und A - Kopie.tgz"; in a sentence with quotes.
  std::string InputsText(const ClosingKey& key, bool quoted = false) const {
    auto found = inputs_.find(key);
    // The names are copied so that quoting them leaves the stored names unchanged. A key without
    // inputs gives an empty list.
    std::vector<std::string> names = found == inputs_.end() ? std::vector<std::string>{} : found->second;
    if (quoted) {
      for (std::string& name : names) name = Quoted(name);
    }
    return Listed(names);
  }

  // "Kasse K1, Z-Nr. 9 vom 10.01.2026 (in „A.tgz“)"
  std::string Name(const ClosingKeyText& closing, bool withInputs = true) const {
    ClosingKey key{closing.registerId, closing.created, closing.number};
    auto day = days_.find(key);
    std::string text = "Kasse " + closing.registerId + ", Z-Nr. " + closing.number + " vom " +
                       GermanDate(day != days_.end() ? day->second : closing.created);
    std::string inputs = withInputs ? InputsText(key, true) : "";
    return inputs.empty() ? text : text + " (in " + inputs + ")";
  }

 private:
  std::map<ClosingKey, std::string> days_;
  std::map<ClosingKey, std::vector<std::string>> inputs_;
};

Tone ToneOf(Verdict::State state) {
  switch (state) {
    case Verdict::State::Clean: return Tone::Clean;
    case Verdict::State::WarningsOnly: return Tone::Warning;
    case Verdict::State::Problems: break;
  }
  return Tone::Error;
}

Tone ToneOf(Severity severity) {
  switch (severity) {
    case Severity::Error: return Tone::Error;
    case Severity::Warning: return Tone::Warning;
    case Severity::Note: break;
  }
  return Tone::Note;
}

Section VerdictSection(const Verdict& verdict) {
  // The counts banner comes first in the box, followed by the verdict's paragraphs as plain ones.
  // The box takes its tone from the verdict state.
  report::Box box{ToneOf(verdict.state), {{CountsText(verdict), ParagraphKind::Banner}}};
  for (std::string& paragraph : VerdictParagraphs(verdict)) box.paragraphs.push_back({std::move(paragraph)});
  return {"ergebnis", "Ergebnis", Tone::None, {box}, {}};
}

Section PeriodSection(const CheckSummary& summary) {
  // An empty first date is read as "no closings at all"; otherwise both ends are formatted as
  // German dates.
  std::string period = summary.firstClosingDate.empty()
                           ? "Keine Kassenabschlüsse gefunden."
                           : GermanDate(summary.firstClosingDate) + " bis " + GermanDate(summary.lastClosingDate);
  return {"zeitraum", "Zeitraum", Tone::None, {Paragraph{period}}, {}};
}

// A closing counts as reused when it has rows and the entry directly before or after it also has
// rows, the same number and a different creation value. Only direct neighbours are compared, so
// equal numbers are found only where closingList places them side by side.
bool NumberReused(const RegisterSummary& entry, size_t i) {
  const auto& list = entry.closingList;
  auto same = [&](size_t k) {
    // k < list.size() stops i + 1 at the end of the list, and the caller's i > 0 keeps the
    // unsigned i - 1 from wrapping.
    return k < list.size() && list[k].rows > 0 && list[k].number == list[i].number && list[k].created != list[i].created;
  };
  return list[i].rows > 0 && ((i > 0 && same(i - 1)) || same(i + 1));
}

// A closing's row stands out where the closing has a problem, with a word
// on it.
std::pair<RowKind, std::string> RemarkOn(const RegisterSummary& entry, size_t i) {
  const ClosingSummary& closing = entry.closingList[i];
  // The order matters. A closing without rows is reported as such before anything else is tested,
  // and a doubled closing is not also marked as reused.
  if (closing.rows == 0) return {RowKind::WithoutRow, "ohne Zeile in cashpointclosing.csv"};
  if (closing.rows > 1) return {RowKind::Doubled, "doppelt enthalten"};
  if (NumberReused(entry, i)) return {RowKind::Reused, "Z-Nr. mehrfach vergeben"};
  return {RowKind::Plain, ""};
}

Table ClosingsOfRegister(const RegisterSummary& entry, const ClosingIndex& index, bool withInputs) {
  // Builds each row's cells in one fixed order and drops the inputs cell when withInputs is false.
  // Head, body and foot therefore always have the same columns.
  auto columns = [&](Cell day, Cell number, Cell inputs, Cell receipts, Cell revenue, Cell remark) {
    std::vector<Cell> cells{std::move(day), std::move(number)};
    if (withInputs) cells.push_back(std::move(inputs));
    for (Cell* cell : {&receipts, &revenue, &remark}) cells.push_back(std::move(*cell));
    return cells;
  };
  Table table{columns({"Datum"}, Number("Z-Nr."), {"Eingabedatei"}, Number("Belege"), Number("Umsatz brutto"),
                      {"Bemerkung"}),
              {},
              columns({"Summe"}, Number(""), {""}, Number(GroupedNumber(entry.receipts)),
                      Number(GermanAmount(entry.grossRevenue)), {""})};
  // Holds the highest numeric Z-Nr. seen so far among closings with rows. Closings without rows,
  // or without a numeric value, neither change it nor trigger a gap row.
  std::optional<int64_t> lastNumber;
  for (size_t i = 0; i < entry.closingList.size(); ++i) {
    const ClosingSummary& closing = entry.closingList[i];
    if (closing.rows > 0 && closing.numberValue) {
      // Worked example: last 7, current 10 gives 10 − 7 − 1 = 2 missing, so a row "8 bis 9" goes
      // in before closing 10. A number equal to or below the last gives 0 or less, and no row is
      // added. The subtraction saturates rather than overflowing on extreme numbers.
      int64_t missing = lastNumber ? SaturatingSubtract(*closing.numberValue, *lastNumber) - 1 : 0;
      if (missing > 0) {
        table.rows.push_back({columns({"–"}, Number(NumberRange(*lastNumber + 1, *closing.numberValue - 1)), {""},
                                      Number(""), Number(""), {Counted(missing, words::kMissingRemark)}),
                              RowKind::Missing});
      }
      // max keeps lastNumber from falling when a lower number follows. With 15 followed by 12, it
      // stays 15, so a later 16 reports nothing; if it dropped to 12, the numbers 13–15 would be
      // reported as missing. On the first numbered closing, value_or makes this the closing's own
      // number.
      lastNumber = std::max(lastNumber.value_or(*closing.numberValue), *closing.numberValue);
    }
    // Every closing gets its own row, after any gap row before it. This includes closings without
    // rows, which RemarkOn marks.
    auto [kind, remark] = RemarkOn(entry, i);
    table.rows.push_back(
        {columns({GermanDate(DayOf(closing))}, Number(closing.number),
                 {index.InputsText({entry.registerId, closing.created, closing.number})},
                 Number(GroupedNumber(closing.receipts)), Number(GermanAmount(closing.grossRevenue)), {remark}),
         kind});
  }
  return table;
}

Section ClosingsSection(const CheckSummary& summary, const ClosingIndex& index, bool withInputs) {
  Section section{"abschluesse", "Kassenabschlüsse nach Tagen", Tone::None, {}, {}};
  // With no registers, a sentence stands in for the tables; the explanatory remark is appended in
  // both cases.
  if (summary.registers.empty()) section.blocks.push_back(Paragraph{"Keine Kassenabschlüsse gefunden."});
  for (const RegisterSummary& entry : summary.registers) {
    section.blocks.push_back(report::Heading{"Kasse " + entry.registerId});
    section.blocks.push_back(ClosingsOfRegister(entry, index, withInputs));
  }
  section.blocks.push_back(
      Remark("Datum: Buchungstag des Abschlusses (Z_BUCHUNGSTAG), sonst der Tag seiner Erstellung. Belege und Umsatz "
             "brutto: die Belege der Datei transactions.csv und die Summe ihrer Bruttoumsätze. Jeder Beleg zählt "
             "einmal, auch wenn sein Kassenabschluss doppelt enthalten ist."));
  return section;
}

std::string GapsText(const RegisterSummary& entry) {
  if (entry.gaps.empty()) return "keine";
  std::vector<std::string> gaps;
  // A one-number gap is shown as one number, a longer one with an en dash: (3, 3) and (7, 9)
  // become "3" and "7–9".
  for (auto [first, last] : entry.gaps) {
    gaps.push_back(first == last ? std::to_string(first) : std::to_string(first) + "–" + std::to_string(last));
  }
  return Listed(gaps, ", ", ", ");
}

Section RegistersSection(const CheckSummary& summary) {
  Table table{{{"Kasse"}, Number("Abschlüsse"), Number("Erste Z-Nr."), Number("Letzte Z-Nr."), {"Fehlende Z-Nr."},
               Number("Doppelt"), Number("Belege"), Number("Umsatz brutto")},
              {},
              {}};
  for (const RegisterSummary& entry : summary.registers) {
    bool hasClosings = entry.closings > 0;
    table.rows.push_back({{{entry.registerId}, Number(GroupedNumber(entry.closings)),
                           Number(hasClosings ? std::to_string(entry.firstNumber) : "–"),
                           Number(hasClosings ? std::to_string(entry.lastNumber) : "–"), {GapsText(entry)},
                           Number(GroupedNumber(entry.doubles)), Number(GroupedNumber(entry.receipts)),
                           Number(GermanAmount(entry.grossRevenue))}});
  }
  return {"kassen",
          "Kassen",
          Tone::None,
          {table, Remark("Doppelt: Zeilen der Datei cashpointclosing.csv über die erste ihrer Z-Nr. hinaus. Jeder "
                         "Beleg zählt einmal.")},
          {}};
}

// "regel-" and the rule's name; a case that weighs otherwise than the
// rule's first row adds its severity.
std::string SectionId(RuleId id) {
  // Finds the first row in AllRules that carries the same name. If that row belongs to another id,
  // the rule's SeverityName is appended. With two rows named "x", the first gets "regel-x" and the
  // second "regel-x-" plus its severity name. The appended severity is the rule's own, not the
  // group's.
  const Rule& rule = RuleFor(id);
  std::string section = "regel-" + std::string(rule.name);
  for (const Rule& row : AllRules()) {
    if (row.name != rule.name) continue;
    if (row.id != id) section += "-" + std::string(SeverityName(rule.severity));
    break;
  }
  return section;
}

// Inputs and the total file by their names alone: the inputs section says
// once where they lie. Other places (a CSV file, an entry) as they stand.
std::string FileShown(const std::string& file, const ReportFacts& facts) {
  const std::string name = platform::BareName(file);
  // A path without a directory part is shown unchanged.
  if (name == file) return file;
  // Only the bare name is compared, so any path ending in the total file's name is shortened to
  // that name.
  if (name == facts.totalFileName) return name;
  if (!facts.provenance) return file;
  const auto& inputs = facts.provenance->inputs;
  // Only a path equal to an input's recorded path is shortened. A path inside an input, such as a
  // CSV file, keeps its full form.
  bool input = std::any_of(inputs.begin(), inputs.end(), [&](const InputRecord& record) { return record.path == file; });
  return input ? name : file;
}

Section RuleSection(const Findings::Group& group, const ClosingIndex& index, const ReportFacts& facts) {
  const Rule& rule = RuleFor(group.rule);
  Section section{SectionId(group.rule),
                  std::string(SeverityGermanName(group.severity)) + ": " + std::string(rule.title) + " (" +
                      Counted(group.count, words::kPlace) + ")",
                  ToneOf(group.severity),
                  {},
                  {}};
  if (!rule.cause.empty()) section.blocks.push_back(Paragraph{std::string(rule.cause)});
  // The Kassenabschluss column is added only when at least one place names a closing. Places
  // without one then get an empty cell, so every row keeps the same columns.
  bool aboutClosings = std::any_of(group.places.begin(), group.places.end(),
                                   [](const Finding& place) { return place.closing.has_value(); });
  Table table;
  table.head = {{"Datei"}, Number("Zeile"), Number("Spalte")};
  if (aboutClosings) table.head.push_back({"Kassenabschluss"});
  table.head.push_back({"Befund"});
  for (const Finding& place : group.places) {
    // A line or column of 0 or less shows an empty cell. The line number is grouped; the column is
    // written plainly.
    Row row{{{FileShown(place.file, facts)},
             Number(place.line > 0 ? GroupedNumber(place.line) : ""),
             Number(place.column > 0 ? std::to_string(place.column) : "")}};
    if (aboutClosings) row.cells.push_back({place.closing ? index.Name(*place.closing) : ""});
    row.cells.push_back({place.text});
    table.rows.push_back(std::move(row));
  }
  section.blocks.push_back(std::move(table));
  // Places beyond the stored ones are summed up in one remark: a count of 250 with 100 places
  // gives 150 more.
  if (auto unlisted = group.count - static_cast<int64_t>(group.places.size()); unlisted > 0) {
    section.blocks.push_back(Remark("… und " + Counted(unlisted, words::kMorePlace) + "."));
  }
  return section;
}

// Every kind of finding at a glance, with the rule's name for whoever
// compares it with the JSON.
Table FindingsOverview(const Findings& findings) {
  Table table{{{"Art"}, {"Befund"}, Number("Stellen"), {"Kennung"}}, {}, {}};
  for (const Findings::Group* group : findings.Groups()) {
    const Rule& rule = RuleFor(group->rule);
    std::string title(rule.title);
    // The title carries the cause when there is one. The link uses SectionId, the same id
    // RuleSection gives its section, so the link finds that section.
    if (!rule.cause.empty()) title += ": " + std::string(rule.cause);
    table.rows.push_back({{{std::string(SeverityGermanName(group->severity))},
                           {title, CellKind::Text, SectionId(group->rule)},
                           Number(GroupedNumber(group->count)),
                           {std::string(rule.name), CellKind::RuleName}}});
  }
  return table;
}

Section FindingsSection(const Findings& findings, const ClosingIndex& index, const ReportFacts& facts) {
  Section section{"befunde", "Befunde", Tone::None, {}, {}};
  // The overview table appears only when there are findings. A subsection per group is added
  // either way.
  if (findings.Empty()) {
    section.blocks.push_back(Paragraph{"Keine Befunde."});
  } else {
    section.blocks.push_back(FindingsOverview(findings));
  }
  for (const Findings::Group* group : findings.Groups()) section.sections.push_back(RuleSection(*group, index, facts));
  return section;
}

std::string SizeText(int64_t size) { return size < 0 ? "unbekannt" : Counted(size, words::kByte); }

Cell HashCell(const std::string& sha256) {
  return sha256.empty() ? Cell{"nicht ermittelt"} : Cell{sha256, CellKind::Code};
}

// "Die Eingabedateien stammen aus dem Ordner „/home/anna/Kasse Januar“."
std::string FoldersSentence(const Provenance& provenance) {
  std::vector<std::string> folders;
  for (const InputRecord& input : provenance.inputs) {
    // The folder is everything before the last / or \. A file in the root keeps the lone separator
    // ("/a.tgz" gives "/"), and a bare name has no folder and is skipped. Quoted folders are kept
    // once each, in the order first seen.
    const size_t cut = input.path.find_last_of("/\\");
    std::string folder = cut == std::string::npos ? "" : input.path.substr(0, cut == 0 ? 1 : cut);
    if (folder.empty()) continue;
    folder = Quoted(folder);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  // An empty result tells InputsSection to add no paragraph.
  if (folders.empty()) return "";
  return std::string(folders.size() == 1 ? "Die Eingabedateien stammen aus dem Ordner "
                                         : "Die Eingabedateien stammen aus den Ordnern ") +
         Listed(folders) + ".";
}

Section InputsSection(const Provenance& provenance, const ClosingIndex& index, const std::string& totalFileName) {
  // The foot row describes the total file, with its size and hash beside the inputs.
  Table table{{Number("Nr."), {"Datei"}, Number("Größe"), {"SHA-256"}, {"Kassenabschlüsse"}},
              {},
              {Number(""), {"Gesamtdatei " + Quoted(totalFileName)}, Number(SizeText(provenance.totalSize)),
               HashCell(provenance.totalSha256), {""}}};
  for (size_t i = 0; i < provenance.inputs.size(); ++i) {
    const InputRecord& input = provenance.inputs[i];
    std::vector<std::string> closings;
    // withInputs is false because the row already belongs to this input, so an "(in …)" would only
    // repeat it.
    for (const ClosingKeyText& closing : input.closings) closings.push_back(index.Name(closing, false));
    // Inputs are numbered from 1 in provenance order.
    table.rows.push_back({{Number(std::to_string(i + 1)), {platform::BareName(input.path)}, Number(SizeText(input.size)),
                           HashCell(input.sha256), {closings.empty() ? "keine" : Listed(closings, "; ", "; ")}}});
  }
  Section section{"eingaben", "Eingabedateien und Herkunft", Tone::None, {}, {}};
  if (std::string folders = FoldersSentence(provenance); !folders.empty()) section.blocks.push_back(Paragraph{folders});
  section.blocks.push_back(std::move(table));
  section.blocks.push_back(Remark("SHA-256: Prüfsumme der Bytes, wie Kombiva sie gelesen und geschrieben hat; "
                                  "sha256sum und Get-FileHash zeigen dieselbe."));
  return section;
}

// "Bäckerei Schmidt, Hauptstraße 1, 50667 Köln · Steuernummer 214/5678/1234 ·
// USt-IdNr. DE123456789": each of what the closings name, left out where
// empty.
std::string BusinessText(const Business& business) {
  std::vector<std::string> address;
  for (const std::string* part : {&business.name, &business.street}) {
    if (!part->empty()) address.push_back(*part);
  }
  // The space goes in only when both postcode and city are present, so either one alone stands
  // without a stray blank.
  std::string place = business.postcode + (business.postcode.empty() || business.city.empty() ? "" : " ") + business.city;
  if (!place.empty()) address.push_back(place);
  std::vector<std::string> parts;
  if (!address.empty()) parts.push_back(Listed(address, ", ", ", "));
  if (!business.taxNumber.empty()) parts.push_back("Steuernummer " + business.taxNumber);
  if (!business.vatId.empty()) parts.push_back("USt-IdNr. " + business.vatId);
  return Listed(parts, " · ", " · ");
}

// "KASSE01: Norvelo K1, Seriennummer 4711"
std::string RegisterText(const CashRegisterData& entry) {
  // Brand and model are joined the same way as postcode and city. Without device or serial number,
  // only the register id remains.
  std::string device = entry.brand + (entry.brand.empty() || entry.model.empty() ? "" : " ") + entry.model;
  std::vector<std::string> parts;
  if (!device.empty()) parts.push_back(device);
  if (!entry.serialNumber.empty()) parts.push_back("Seriennummer " + entry.serialNumber);
  return parts.empty() ? entry.registerId : entry.registerId + ": " + Listed(parts, ", ", ", ");
}

// Whose the total file is: the business and its registers, as the master
// data name them. Several where the closings differ.
std::vector<Paragraph> BusinessParagraphs(const BusinessData& data) {
  std::vector<Paragraph> paragraphs;
  for (const Business& business : data.businesses) {
    std::string text = BusinessText(business);
    // A business whose text is empty adds no paragraph. Registers are all listed under one label,
    // singular or plural by their count.
    if (!text.empty()) paragraphs.push_back({"Unternehmen: " + text});
  }
  std::vector<std::string> registers;
  for (const CashRegisterData& entry : data.registers) registers.push_back(RegisterText(entry));
  if (!registers.empty()) {
    paragraphs.push_back({(registers.size() == 1 ? "Kasse: " : "Kassen: ") + Listed(registers, "; ", "; ")});
  }
  return paragraphs;
}

}  // namespace

report::Report Pruefbericht(const CheckResult& result, const Verdict& verdict, const ReportFacts& facts) {
  // The index is built once and shared by the closings, findings and inputs sections.
  ClosingIndex index(result.summary, facts.provenance);
  // A merge is assumed only when provenance lists at least one input. Only then are the
  // corrections and inputs sections added.
  bool merged = facts.provenance && !facts.provenance->inputs.empty();
  // The Eingabedatei column appears only when some input records closings; otherwise it would be
  // empty in every row.
  bool inputsKnowClosings = merged && std::any_of(facts.provenance->inputs.begin(), facts.provenance->inputs.end(),
                                                  [](const InputRecord& input) { return !input.closings.empty(); });
  std::string made = facts.createdAt.empty() ? "Erstellt mit Kombiva " KOMBIVA_VERSION
                                             : "Erstellt am " + facts.createdAt + " mit Kombiva " KOMBIVA_VERSION;
  report::Report page{"Prüfbericht " + facts.totalFileName,
                      "Prüfbericht",
                      {{"Gesamtdatei: ", ParagraphKind::Plain, "gesamtdatei", facts.totalFileName}},
                      {VerdictSection(verdict), PeriodSection(result.summary),
                       ClosingsSection(result.summary, index, inputsKnowClosings), RegistersSection(result.summary),
                       FindingsSection(result.findings, index, facts)}};
  // Business paragraphs and the creation line are appended after the page is built, so they follow
  // the total file's paragraph in the opening.
  for (Paragraph& paragraph : BusinessParagraphs(result.summary.business)) page.opening.push_back(std::move(paragraph));
  page.opening.push_back({made, ParagraphKind::Plain, "erstellt"});
  // The corrections and inputs sections are appended after the findings, in that order.
  if (merged) page.sections.push_back(CorrectionsSection(verdict, result.findings));
  if (merged) page.sections.push_back(InputsSection(*facts.provenance, index, facts.totalFileName));
  return page;
}

// Exposes SectionId, so the corrections table links to the same anchors that RuleSection writes.
std::string RuleSectionId(RuleId id) { return SectionId(id); }

}  // namespace kombiva::check
