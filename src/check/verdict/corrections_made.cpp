#include "check/verdict/corrections_made.h"

#include <algorithm>
#include <charconv>

#include "check/verdict/german_text.h"
#include "platform/file_system.h"

namespace kombiva::check {
namespace {

using Kind = CorrectionKind;

bool IsCorrection(Kind kind) { return kind != Kind::NetAmountDiffers && kind != Kind::TseRecordUnended; }

std::string Change(const CorrectionPlace& place) { return Quoted(place.before) + " → " + Quoted(place.after); }

// "a.tgz, transactions_vat.csv Zeile 3: …"; a file the run added alone.
std::string PlaceInWords(Kind kind, const std::string& input, const CorrectionPlace& place) {
  std::string where = input.empty() ? place.file : platform::BareName(input) + ", " + place.file;
  if (place.line > 0) where += " Zeile " + GroupedNumber(place.line);
  return where + ": " + ChangeText(kind, place);
}

}  // namespace

RuleId RuleOf(Kind kind) {
  switch (kind) {
    case Kind::ColumnRenamed: return RuleId::ColumnRenamed;
    case Kind::AmountsRewritten: return RuleId::AmountsRewritten;
    case Kind::NetAmountDiffers: return RuleId::NetAmountDiffers;
    case Kind::TseRecordJoined: return RuleId::TseRecordJoined;
    case Kind::TseRecordUnended: return RuleId::TseRecordUnended;
    case Kind::OpeningBoundaryRemoved: return RuleId::OpeningBoundaryRemoved;
    case Kind::CertificateCarriedOver: return RuleId::CertificateCarriedOver;
    case Kind::PublicKeyPadded: return RuleId::PublicKeyPadded;
    case Kind::HeaderOnlyFileAdded: break;
  }
  return RuleId::HeaderFileAdded;
}

std::string ChangeText(Kind kind, const CorrectionPlace& place) {
  switch (kind) {
    case Kind::ColumnRenamed: return Change(place);
    case Kind::AmountsRewritten: return "BON_BRUTTO;BON_NETTO;BON_UST " + Change(place);
    case Kind::NetAmountDiffers: return "BON_NETTO " + Change(place) + ", neu berechnet aus BON_BRUTTO und BON_UST";
    case Kind::TseRecordJoined: return place.before + " Zeilen zu einer zusammengefügt";
    case Kind::TseRecordUnended: return "Datensatz ohne Ende bis zum Ende der Datei: " + Quoted(place.before);
    case Kind::OpeningBoundaryRemoved: return Quoted(place.before) + " entfernt";
    case Kind::CertificateCarriedOver: return "TSE_ZERTIFIKAT_I " + Change(place);
    case Kind::PublicKeyPadded: return "TSE_PUBLIC_KEY " + Change(place);
    case Kind::HeaderOnlyFileAdded: break;
  }
  return "mit der Kopfzeile " + Quoted(place.after) + " angelegt; keine Eingabedatei enthält die Datei";
}

void AddCorrectionFindings(Kind kind, const std::string& input, const CorrectionTally& tally, Findings& findings) {
  RuleId rule = RuleOf(kind);
  for (const CorrectionPlace& place : tally.places) {
    std::string change = ChangeText(kind, place);
    if (input.empty()) {
      findings.Add({rule, place.file, place.line, 0, change});
    } else {
      findings.Add({rule, input, place.line, 0, place.file + ": " + change});
    }
  }
  findings.AddUnlisted(rule, tally.count - static_cast<int64_t>(tally.places.size()));
}

std::vector<CorrectionSummary> SummarizeCorrections(const Provenance& provenance) {
  std::vector<CorrectionSummary> summaries;
  for (int k = 0; k < kCorrectionKinds; ++k) {
    auto kind = static_cast<Kind>(k);
    if (!IsCorrection(kind)) continue;
    CorrectionSummary summary{kind, RuleOf(kind), 0, 0, 0, "", {}};
    for (const CorrectionCount& counted : provenance.corrections) {
      if (counted.kind != kind) continue;
      if (summary.example.empty()) summary.example = PlaceInWords(kind, counted.input, counted.first);
      summary.count += counted.count;
      summary.physicalLines += counted.physicalLines;
      summary.largestChangeCents = std::max(summary.largestChangeCents, counted.largestChangeCents);
      summary.inputs.emplace_back(counted.input.empty() ? "" : platform::BareName(counted.input), counted.count);
    }
    if (summary.count > 0) summaries.push_back(std::move(summary));
  }
  return summaries;
}

std::string CentsText(double cents) {
  char text[32];
  auto end = std::to_chars(text, text + sizeof text, cents, std::chars_format::fixed, 2).ptr;
  std::string written(text, end);
  if (size_t point = written.find('.'); point != std::string::npos) written[point] = ',';
  return written + " Cent";
}

}  // namespace kombiva::check
