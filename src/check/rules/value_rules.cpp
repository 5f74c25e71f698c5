#include "check/rules/value_rules.h"

#include <algorithm>
#include <array>

namespace kombiva::check {
namespace {

// The value lists of DSFinV-K 2.4 and its Anlage 2 of 2024-12-05, joined
// with those of 2.3, which registers still write: a total file of several
// years holds both.
constexpr std::string_view kBusinessCaseTypes[] = {
    "Anfangsbestand", "Umsatz", "Pfand", "PfandRueckzahlung", "MehrzweckgutscheinKauf",
    "MehrzweckgutscheinEinloesung", "EinzweckgutscheinKauf", "EinzweckgutscheinEinloesung",
    "Forderungsentstehung", "Forderungsaufloesung", "Anzahlungseinstellung", "Anzahlungsaufloesung",
    "Privateinlage", "Privatentnahme", "Geldtransit", "DifferenzSollIst", "TrinkgeldAG", "TrinkgeldAN",
    "Auszahlung", "Einzahlung", "Rabatt", "Aufschlag", "ZuschussEcht", "ZuschussUnecht", "Lohnzahlung",
};
constexpr std::string_view kReceiptTypes[] = {
    "Beleg",         "AVTransfer",     "AVBestellung", "AVTraining", "AVBelegstorno",
    "AVBelegabbruch", "AVSachbezug", "AVSonstige",   "AVRechnung",
};
// "Guthabenkarte" is how 2.3 spelt it.
constexpr std::string_view kPaymentTypes[] = {
    "Bar", "Unbar", "ECKarte", "Kreditkarte", "ElZahlungsdienstleister", "GuthabenKarte", "Guthabenkarte",
};

// The special keys of Anlage 2 beyond the standard keys 1 to 8.
constexpr std::array<int64_t, 8> kSpecialVatKeys{11, 12, 13, 21, 22, 23, 33, 43};
constexpr int64_t kFirstIndividualVatKey = 1000;

struct ColumnRule {
  std::string_view table;  // empty: every table with the column
  std::string_view column;
  ValueRule rule;
};

// Z_ERSTELLUNG is checked where the closing is: every other record must
// match it (closing-unknown).
constexpr ColumnRule kColumnRules[] = {
    {"", "GV_TYP", {ValueKind::Listed, false, kBusinessCaseTypes}},
    {"", "BON_TYP", {ValueKind::Listed, false, kReceiptTypes}},
    {"", "ZAHLART_TYP", {ValueKind::Listed, false, kPaymentTypes}},
    {"", "KEINE_UST_ZUORDNUNG", {ValueKind::Flag, true, {}}},
    {"", "BON_STORNO", {ValueKind::Flag, false, {}}},
    {"", "INHAUS", {ValueKind::Flag, false, {}}},
    {"", "P_STORNO", {ValueKind::Flag, false, {}}},
    {"", "UST_SCHLUESSEL", {ValueKind::VatKey, true, {}}},
    {"", "ZI_UST_SCHLUESSEL", {ValueKind::VatKey, true, {}}},
    {"cashpointclosing.csv", "Z_ERSTELLUNG", {ValueKind::DateTime, false, {}}},
    {"", "Z_BUCHUNGSTAG", {ValueKind::Date, true, {}}},
    {"", "BON_START", {ValueKind::DateTime, false, {}}},
    {"", "BON_ENDE", {ValueKind::DateTime, false, {}}},
    // Empty when the TSE failed; TSE_TA_FEHLER says so.
    {"", "TSE_TA_START", {ValueKind::DateTime, true, {}}},
    {"", "TSE_TA_ENDE", {ValueKind::DateTime, true, {}}},
    {"", "LAND", {ValueKind::CountryCode, false, {}}},
    {"", "LOC_LAND", {ValueKind::CountryCode, false, {}}},
    {"", "KASSE_BASISWAEH_CODE", {ValueKind::CurrencyCode, false, {}}},
    {"", "ZAHLART_WAEH", {ValueKind::CurrencyCode, false, {}}},
    {"", "ZAHLWAEH_CODE", {ValueKind::CurrencyCode, false, {}}},
};

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

}  // namespace

ValueRule ValueRuleFor(std::string_view table, std::string_view column) {
  for (const ColumnRule& rule : kColumnRules) {
    if (rule.column == column && (rule.table.empty() || rule.table == table)) return rule.rule;
  }
  return {};
}

ListMatch MatchList(std::span<const std::string_view> values, std::string_view value) {
  if (std::find(values.begin(), values.end(), value) != values.end()) return ListMatch::Listed;
  bool otherCase = std::any_of(values.begin(), values.end(), [&](std::string_view v) { return SameIgnoringCase(v, value); });
  return otherCase ? ListMatch::OtherCase : ListMatch::Unlisted;
}

VatKeyClass ClassifyVatKey(int64_t key) {
  if (key >= 1 && key <= 8) return VatKeyClass::Standard;
  if (key >= kFirstIndividualVatKey) return VatKeyClass::Individual;
  if (std::find(kSpecialVatKeys.begin(), kSpecialVatKeys.end(), key) != kSpecialVatKeys.end()) {
    return VatKeyClass::Special;
  }
  return VatKeyClass::Unlisted;
}

bool IsThreeLetterCode(std::string_view text) {
  return text.size() == 3 && std::all_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

}  // namespace kombiva::check
