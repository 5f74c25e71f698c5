/*
 * Tests that the total file check gives exactly the expected findings for deliberately broken
 * inputs. Most cases change a CraftedTotal through Replace, Append, Change or ForEveryTable, pack
 * it with TarBytes and check it through CheckBytes. Listing writes the findings as "rule
 * file:line:column" lines, so a whole result compares as one string built from Expect. Further
 * tests feed hand-built TAR entries, an archive written by GNU tar, sums at the int64 limits, and
 * unreadable input, where the check throws an Error that names the file.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "archive/stream.h"
#include "archive_test_util.h"
#include "base/error.h"
#include "base/line_limit.h"
#include "check/report/html_writer.h"
#include "check/report/pruefbericht.h"
#include "check/tables/builtin_index.h"
#include "check/total_file_check.h"
#include "check/verdict/verdict.h"
#include "crafted_total.h"
#include "support/test_support.h"

namespace kombiva {
namespace {

using check::CheckResult;
using check::RuleId;
using test::CraftedTotal;

// Every check here runs under the name "Gesamtdatei.tar", which shows up in data-after-end places
// and in error messages.
CheckResult CheckBytes(const std::string& tar) {
  MemoryStream stream(tar);
  return check::CheckTotalArchive(stream, "Gesamtdatei.tar");
}

// Returns the 1-based position of `name` among the built-in index table's columns, matching the
// columns that findings carry, or 0 when the table has no such column. `table` has to be one of
// the built-in tables.
int ColumnOf(std::string_view table, std::string_view name) {
  const check::IndexTable* found = check::FindIndexTable(table);
  for (size_t i = 0; i < found->columns.size(); ++i) {
    if (found->columns[i].name == name) return static_cast<int>(i + 1);
  }
  return 0;
}

// "rule file:line:column", one line per finding, for one comparison.
std::string Listing(const check::Findings& findings) {
  std::string text;
  for (const auto* group : findings.Groups()) {
    std::string rule(check::RuleFor(group->rule).name);
    for (const auto& place : group->places) {
      text += rule + " " + place.file + ":" + std::to_string(place.line) + ":" + std::to_string(place.column) + "\n";
    }
    // A group may count more cases than it keeps places, for example past its first hundred or
    // through AddUnlisted. This extra line makes any such difference show up in the comparison.
    if (group->count != static_cast<int64_t>(group->places.size())) text += rule + " counted without place\n";
  }
  return text;
}

// Builds one line in Listing's format, so expectations for several findings are concatenated in
// the order Listing writes them.
std::string Expect(std::string_view rule, std::string_view file, int line, int column) {
  return std::string(rule) + " " + std::string(file) + ":" + std::to_string(line) + ":" + std::to_string(column) + "\n";
}

// Calls `change` with the url of each built-in index table. This lets a closing be renumbered or
// moved in every table at once, so records stay linked to their closing.
void ForEveryTable(const std::function<void(const std::string&)>& change) {
  for (const auto& table : check::kIndexTables) change(std::string(table.url));
}

// The record of closing 1 in `table`, with some fields changed.
void Change(CraftedTotal& total, const std::string& table, const CraftedTotal::Overrides& overrides) {
  // Record(table, 1) must appear verbatim in the table for Replace to find it; the overrides then
  // replace the named fields.
  total.Replace(table, CraftedTotal::Record(table, 1), CraftedTotal::Record(table, 1, overrides));
}

// A record of payment.csv that changes no sum.
std::string UnpaidPayment(const std::string& type) {
  // Its Z_ZAHLART_BETRAG of 0,00 leaves the payment sums unchanged, so only a rule on ZAHLART_TYP
  // can fire.
  return CraftedTotal::Record("payment.csv", 2, {{"ZAHLART_TYP", type}, {"Z_ZAHLART_BETRAG", "0,00"}});
}

// One case of the table: a name for SCOPED_TRACE, a change made to a fresh CraftedTotal, and the
// exact Listing expected from it.
struct RuleCase {
  const char* name;
  std::function<void(CraftedTotal&)> change;
  std::string expected;  // Listing of the findings
};

const std::string kClosings = "cashpointclosing.csv";

// Each case is one change to the crafted total and the exact findings it must give. Cases with an
// empty expectation pin down what must not be reported, such as grouped thousands, an empty
// POS_ZEILE in references.csv, or a ';' between doubled encapsulators.
std::vector<RuleCase> RuleCases() {
  using O = CraftedTotal::Overrides;
  return {
      {"nothing changed", [](CraftedTotal&) {}, ""},
      {"header-line",
       [](CraftedTotal& t) { t.Replace("vat.csv", "UST_SATZ", "UST_PROZENT"); },
       Expect("header-line", "vat.csv", 1, ColumnOf("vat.csv", "UST_SATZ"))},
      {"field-count",
       [](CraftedTotal& t) { t.Append("lines.csv", CraftedTotal::Record("lines.csv", 2) + ";\"a;b\""); },
       Expect("field-count", "lines.csv", 4, 22)},
      {"a doubled encapsulator is no field end",
       [](CraftedTotal& t) { t.Append("lines.csv", CraftedTotal::Record("lines.csv", 2, O{{"ARTIKELTEXT", "\"a\"\";\"\"b\""}})); },
       ""},
      {"number-format: grouping not in threes",
       [](CraftedTotal& t) { t.Append("lines_vat.csv", CraftedTotal::Record("lines_vat.csv", 2, O{{"POS_BRUTTO", "12.34"}})); },
       Expect("number-format", "lines_vat.csv", 4, ColumnOf("lines_vat.csv", "POS_BRUTTO"))},
      {"number-format: grouped thousands are fine",
       [](CraftedTotal& t) { t.Append("lines_vat.csv", CraftedTotal::Record("lines_vat.csv", 2, O{{"POS_BRUTTO", "-1.234,50"}})); },
       ""},
      {"empty-key",
       [](CraftedTotal& t) { t.Append("lines.csv", CraftedTotal::Record("lines.csv", 2, O{{"POS_ZEILE", "\"\""}})); },
       Expect("empty-key", "lines.csv", 4, ColumnOf("lines.csv", "POS_ZEILE"))},
      {"references.csv may leave POS_ZEILE empty",
       [](CraftedTotal& t) { t.Append("references.csv", CraftedTotal::Record("references.csv", 2, O{{"POS_ZEILE", ""}})); },
       ""},
      {"closing-doubled",
       [](CraftedTotal& t) { t.AppendClosingAgain(1); },
       Expect("closing-doubled", kClosings, 4, 3)},
      // Its receipts follow the first ones directly and are doubled with it.
      {"closing-doubled, chosen twice in a row",
       [](CraftedTotal& t) { t.AppendClosingAgain(2); },
       Expect("closing-doubled", kClosings, 4, 3)},
      {"closing-number-reused",
       [](CraftedTotal& t) { t.AppendClosingAgain(1, O{{"Z_ERSTELLUNG", "\"2026-01-05T18:00:00\""}}); },
       Expect("closing-number-reused", kClosings, 4, 3)},
      {"receipt-id-doubled",
       [](CraftedTotal& t) { t.Append("transactions.csv", CraftedTotal::Record("transactions.csv", 2)); },
       Expect("receipt-id-doubled", "transactions.csv", 4, ColumnOf("transactions.csv", "BON_ID"))},
      {"closing-unknown",
       [](CraftedTotal& t) { t.Append("lines.csv", CraftedTotal::Record("lines.csv", 3)); },
       Expect("closing-unknown", "lines.csv", 4, 1)},
      {"payment-sum",
       [](CraftedTotal& t) { t.Replace("payment.csv", "\"Bar\"", "\"Unbar\""); },
       Expect("payment-sum", kClosings, 2, ColumnOf(kClosings, "Z_SE_BARZAHLUNGEN"))},
      {"table-missing", [](CraftedTotal& t) { t.files.erase("slaves.csv"); }, Expect("table-missing", "slaves.csv", 0, 0)},
      // Without these the total file is wrong for its period: an error
      // each, and the rules that need them say nothing.
      {"table-missing: closings", [](CraftedTotal& t) { t.files.erase(kClosings); }, Expect("table-missing", kClosings, 0, 0)},
      {"table-missing: receipts", [](CraftedTotal& t) { t.files.erase("transactions.csv"); },
       Expect("table-missing", "transactions.csv", 0, 0)},
      {"table-missing: VAT rates", [](CraftedTotal& t) { t.files.erase("vat.csv"); }, Expect("table-missing", "vat.csv", 0, 0)},
      {"table-undeclared",
       [](CraftedTotal& t) { t.files["extra.csv"] = "A;B\r\n"; },
       Expect("table-undeclared", "extra.csv", 0, 0)},
      {"decimals",
       [](CraftedTotal& t) { t.Append("lines_vat.csv", CraftedTotal::Record("lines_vat.csv", 2, O{{"POS_BRUTTO", "1,123456"}})); },
       Expect("decimals", "lines_vat.csv", 4, ColumnOf("lines_vat.csv", "POS_BRUTTO"))},
      {"max-length counts characters, not bytes",
       [](CraftedTotal& t) {
         t.Append("pa.csv", CraftedTotal::Record("pa.csv", 2, O{{"AGENTUR_LAND", "\"ÄÖÜ\""}}));
         t.Append("pa.csv", CraftedTotal::Record("pa.csv", 2, O{{"AGENTUR_LAND", "\"D\"\"EU\""}}));
       },
       Expect("max-length", "pa.csv", 5, ColumnOf("pa.csv", "AGENTUR_LAND"))},
      {"closing-gap",
       [](CraftedTotal& t) {
         // Closing 2 becomes closing 3 in every table, so the closings run 1, 3 and the gap is
         // reported at closing 3's line.
         ForEveryTable([&](const std::string& url) {
           t.Replace(url, CraftedTotal::Record(url, 2), CraftedTotal::Record(url, 3));
         });
       },
       Expect("closing-gap", kClosings, 3, 3)},
      {"not-utf8",
       [](CraftedTotal& t) { t.Append("lines.csv", CraftedTotal::Record("lines.csv", 2, O{{"ARTIKELTEXT", "\"K\xF6ln\""}})); },
       Expect("not-utf8", "lines.csv", 4, ColumnOf("lines.csv", "ARTIKELTEXT"))},
      {"nul-byte",
       [](CraftedTotal& t) {
         // The length is given explicitly so the NUL byte stays in the field instead of ending the
         // C string.
         t.Append("lines.csv", CraftedTotal::Record("lines.csv", 2, O{{"ARTIKELTEXT", std::string("\"K\0ln\"", 6)}}));
       },
       Expect("nul-byte", "lines.csv", 4, ColumnOf("lines.csv", "ARTIKELTEXT"))},
      {"record-end", [](CraftedTotal& t) { t.Replace("vat.csv", "\r\n", "\n"); }, Expect("record-end", "vat.csv", 1, 0)},
      {"index-differs",
       [](CraftedTotal& t) { t.Replace("index.xml", "<Version>1.0</Version>", "<Version>1.1</Version>"); },
       Expect("index-differs", "index.xml", 0, 0)},
      {"closing-order",
       [](CraftedTotal& t) {
         ForEveryTable([&](const std::string& url) {
           t.Replace(url, CraftedTotal::Record(url, 1) + "\r\n", "");
           t.Append(url, CraftedTotal::Record(url, 1));
         });
       },
       Expect("closing-order", kClosings, 3, 3)},
      // What auditors' tools check beyond the structure.
      {"line-too-long",
       [](CraftedTotal& t) {
         // A field of kLineLimitBytes bytes on its own makes the whole record longer than the
         // limit.
         t.Append("lines.csv", CraftedTotal::Record("lines.csv", 1, O{{"ARTIKELTEXT", std::string(kLineLimitBytes, 'x')}}));
       },
       Expect("line-too-long", "lines.csv", 4, 0)},
      {"line-too-long: a line of just the limit is checked",
       [](CraftedTotal& t) {
         // The record with an empty ARTIKELTEXT is measured, and the text then fills the line to
         // exactly kLineLimitBytes. Such a line is still split and checked, which yields
         // max-length on the long text rather than line-too-long.
         std::string record = CraftedTotal::Record("lines.csv", 1, O{{"ARTIKELTEXT", ""}});
         t.Append("lines.csv", CraftedTotal::Record("lines.csv", 1, O{{"ARTIKELTEXT", std::string(kLineLimitBytes - record.size(), 'x')}}));
       },
       Expect("max-length", "lines.csv", 4, ColumnOf("lines.csv", "ARTIKELTEXT"))},
      {"value-list: GV_TYP", [](CraftedTotal& t) { Change(t, "businesscases.csv", O{{"GV_TYP", "\"Verkauf\""}}); },
       Expect("value-list", "businesscases.csv", 2, ColumnOf("businesscases.csv", "GV_TYP"))},
      {"value-list: BON_TYP", [](CraftedTotal& t) { Change(t, "transactions.csv", O{{"BON_TYP", "\"Rechnung\""}}); },
       Expect("value-list", "transactions.csv", 2, ColumnOf("transactions.csv", "BON_TYP"))},
      {"value-list: BON_TYP empty", [](CraftedTotal& t) { Change(t, "transactions.csv", O{{"BON_TYP", "\"\""}}); },
       Expect("value-list", "transactions.csv", 2, ColumnOf("transactions.csv", "BON_TYP"))},
      {"value-list: ZAHLART_TYP",
       [](CraftedTotal& t) { t.Append("payment.csv", UnpaidPayment("\"Karte\"")); },
       Expect("value-list", "payment.csv", 4, ColumnOf("payment.csv", "ZAHLART_TYP"))},
      {"value-list: BON_STORNO", [](CraftedTotal& t) { Change(t, "transactions.csv", O{{"BON_STORNO", "\"2\""}}); },
       Expect("value-list", "transactions.csv", 2, ColumnOf("transactions.csv", "BON_STORNO"))},
      {"value-list: KEINE_UST_ZUORDNUNG may be empty, and both spellings of Guthabenkarte are listed",
       [](CraftedTotal& t) {
         // An empty KEINE_UST_ZUORDNUNG and both spellings of Guthabenkarte pass. By contrast,
         // "ECKARTE" in the next case gives value-case.
         Change(t, "cashregister.csv", O{{"KEINE_UST_ZUORDNUNG", "\"\""}});
         t.Append("payment.csv", UnpaidPayment("\"GuthabenKarte\""));
         t.Append("payment.csv", UnpaidPayment("\"Guthabenkarte\""));
       },
       ""},
      {"value-case", [](CraftedTotal& t) { t.Append("payment.csv", UnpaidPayment("\"ECKARTE\"")); },
       Expect("value-case", "payment.csv", 4, ColumnOf("payment.csv", "ZAHLART_TYP"))},
      {"vat-key: 0", [](CraftedTotal& t) { Change(t, "lines_vat.csv", O{{"UST_SCHLUESSEL", "0"}}); },
       Expect("vat-key", "lines_vat.csv", 2, ColumnOf("lines_vat.csv", "UST_SCHLUESSEL"))},
      {"vat-key: not whole", [](CraftedTotal& t) { Change(t, "subitems.csv", O{{"ZI_UST_SCHLUESSEL", "1,5"}}); },
       Expect("vat-key", "subitems.csv", 2, ColumnOf("subitems.csv", "ZI_UST_SCHLUESSEL"))},
      {"vat-key-unknown",
       [](CraftedTotal& t) { t.Append("vat.csv", CraftedTotal::Record("vat.csv", 1, O{{"UST_SCHLUESSEL", "9"}})); },
       Expect("vat-key-unknown", "vat.csv", 4, ColumnOf("vat.csv", "UST_SCHLUESSEL"))},
      {"vat-key-unknown: special and individual keys are fine",
       [](CraftedTotal& t) {
         // Keys 11, 43 and 1000 get no vat-key-unknown finding, unlike 9 in the case above.
         for (const char* key : {"11", "43", "1000"}) {
           t.Append("vat.csv", CraftedTotal::Record("vat.csv", 1, O{{"UST_SCHLUESSEL", key}}));
         }
       },
       ""},
      {"vat-rate",
       [](CraftedTotal& t) {
         t.Append("vat.csv", CraftedTotal::Record("vat.csv", 1, O{{"UST_SCHLUESSEL", "5"}, {"UST_SATZ", "19,00"}}));
         t.Append("vat.csv", CraftedTotal::Record("vat.csv", 1, O{{"UST_SCHLUESSEL", "6"}, {"UST_SATZ", "0,00"}}));
       },
       Expect("vat-rate", "vat.csv", 4, ColumnOf("vat.csv", "UST_SATZ"))},
      // Every table's records follow their closing's Z_ERSTELLUNG, so only
      // the closing's own row is at fault.
      {"date-format: Z_ERSTELLUNG",
       [](CraftedTotal& t) {
         ForEveryTable([&](const std::string& url) {
           t.Replace(url, "\"2026-01-02T18:00:00\"", "\"02.01.2026 18:00:00\"");
         });
       },
       Expect("date-format", kClosings, 2, 2)},
      {"date-format: Z_BUCHUNGSTAG", [](CraftedTotal& t) { Change(t, kClosings, O{{"Z_BUCHUNGSTAG", "\"2026-13-45\""}}); },
       Expect("date-format", kClosings, 2, ColumnOf(kClosings, "Z_BUCHUNGSTAG"))},
      {"date-format: Z_BUCHUNGSTAG may be empty", [](CraftedTotal& t) { Change(t, kClosings, O{{"Z_BUCHUNGSTAG", "\"\""}}); },
       ""},
      {"date-format: BON_START", [](CraftedTotal& t) { Change(t, "transactions.csv", O{{"BON_START", "\"2026-01-02T24:00:00\""}}); },
       Expect("date-format", "transactions.csv", 2, ColumnOf("transactions.csv", "BON_START"))},
      {"date-format: TSE_TA_ENDE", [](CraftedTotal& t) { Change(t, "transactions_tse.csv", O{{"TSE_TA_ENDE", "\"2026-02-29T09:00:00Z\""}}); },
       Expect("date-format", "transactions_tse.csv", 2, ColumnOf("transactions_tse.csv", "TSE_TA_ENDE"))},
      {"code-format", [](CraftedTotal& t) { Change(t, kClosings, O{{"LAND", "\"De\""}}); },
       Expect("code-format", kClosings, 2, ColumnOf(kClosings, "LAND"))},
      {"code-unknown", [](CraftedTotal& t) { Change(t, "cashregister.csv", O{{"KASSE_BASISWAEH_CODE", "\"EUX\""}}); },
       Expect("code-unknown", "cashregister.csv", 2, ColumnOf("cashregister.csv", "KASSE_BASISWAEH_CODE"))},
      {"closing-unknown: Z_ERSTELLUNG a second off",
       [](CraftedTotal& t) {
         // A Z_ERSTELLUNG one second after closing 1's links the line to no closing, since records
         // are matched on the exact time.
         t.Append("lines.csv", CraftedTotal::Record("lines.csv", 1, O{{"Z_ERSTELLUNG", "\"2026-01-02T18:00:01\""}}));
       },
       Expect("closing-unknown", "lines.csv", 4, 1)},
      {"receipt-unknown",
       [](CraftedTotal& t) {
         // Each appended record names a BON_ID for which the check finds no receipt, so both
         // places are listed, datapayment.csv first.
         t.Append("transactions_tse.csv", CraftedTotal::Record("transactions_tse.csv", 1, O{{"BON_ID", "\"8\""}}));
         t.Append("datapayment.csv", CraftedTotal::Record("datapayment.csv", 2, O{{"BON_ID", "\"7\""}, {"ZAHLWAEH_BETRAG", "0,00"}}));
       },
       Expect("receipt-unknown", "datapayment.csv", 4, 4) + Expect("receipt-unknown", "transactions_tse.csv", 4, 4)},
      {"key-unknown",
       [](CraftedTotal& t) {
         // An appended VAT record with key 2 and closing 1's TSE_ID changed to 2 each give one
         // key-unknown finding.
         t.Append("lines_vat.csv", CraftedTotal::Record("lines_vat.csv", 1, O{{"UST_SCHLUESSEL", "2"}}));
         Change(t, "transactions_tse.csv", O{{"TSE_ID", "2"}});
       },
       Expect("key-unknown", "lines_vat.csv", 4, ColumnOf("lines_vat.csv", "UST_SCHLUESSEL")) +
           Expect("key-unknown", "transactions_tse.csv", 2, ColumnOf("transactions_tse.csv", "TSE_ID"))},
      {"receipt-time", [](CraftedTotal& t) { Change(t, "transactions.csv", O{{"BON_START", "\"2026-01-02T10:01:00.5\""}}); },
       Expect("receipt-time", "transactions.csv", 2, ColumnOf("transactions.csv", "BON_ENDE"))},
      {"closing-range", [](CraftedTotal& t) { Change(t, kClosings, O{{"Z_ENDE_ID", "\"2\""}}); },
       Expect("closing-range", kClosings, 2, ColumnOf(kClosings, "Z_ENDE_ID"))},
      {"receipt-sum", [](CraftedTotal& t) { Change(t, "transactions.csv", O{{"UMS_BRUTTO", "1,02"}}); },
       Expect("receipt-sum", "transactions_vat.csv", 2, ColumnOf("transactions_vat.csv", "BON_BRUTTO"))},
      {"receipt-sum: a cent per record summed is rounding",
       [](CraftedTotal& t) { Change(t, "transactions.csv", O{{"UMS_BRUTTO", "1,01"}}); }, ""},
      {"cash-sum", [](CraftedTotal& t) { Change(t, "cash_per_currency.csv", O{{"ZAHLART_BETRAG_WAEH", "1,10"}}); },
       Expect("cash-sum", "cash_per_currency.csv", 2, ColumnOf("cash_per_currency.csv", "ZAHLART_WAEH"))},
      {"amount-range: beyond 10^15, not at it",
       [](CraftedTotal& t) {
         for (const char* amount : {"1000000000000000,01", "1.000.000.000.000.000,00", "-1000000000000000,00", "-10000000000000000,00"}) {
           t.Append("lines_vat.csv", CraftedTotal::Record("lines_vat.csv", 2, O{{"POS_BRUTTO", amount}}));
         }
       },
       Expect("amount-range", "lines_vat.csv", 4, ColumnOf("lines_vat.csv", "POS_BRUTTO")) +
           Expect("amount-range", "lines_vat.csv", 7, ColumnOf("lines_vat.csv", "POS_BRUTTO"))},
      {"amount-range: a receipt beyond every sum, its VAT records alike",
       [](CraftedTotal& t) {
         // Each of the two amounts exceeds what a sum can hold, and each is reported once at its
         // own field.
         Change(t, "transactions.csv", O{{"UMS_BRUTTO", "99999999999999999999,00"}});
         Change(t, "transactions_vat.csv", O{{"BON_BRUTTO", "99999999999999999999,00"}});
       },
       Expect("amount-range", "transactions.csv", 2, ColumnOf("transactions.csv", "UMS_BRUTTO")) +
           Expect("amount-range", "transactions_vat.csv", 2, ColumnOf("transactions_vat.csv", "BON_BRUTTO"))},
      {"closing-gap: Z_NR at the ends of the 64-bit range",
       [](CraftedTotal& t) {
         // With Z_NR 0 and 2^63-1 as the two closings, the gap between them is still found, giving
         // exactly one closing-gap.
         ForEveryTable([&](const std::string& url) {
           t.Replace(url, CraftedTotal::Record(url, 1), CraftedTotal::Record(url, 1, O{{"Z_NR", "0"}}));
           t.Replace(url, CraftedTotal::Record(url, 2), CraftedTotal::Record(url, 2, O{{"Z_NR", "9223372036854775807"}}));
         });
       },
       Expect("closing-gap", kClosings, 3, 3)},
      {"tax-id-missing", [](CraftedTotal& t) { Change(t, kClosings, O{{"STNR", "\"\""}, {"USTID", ""}}); },
       Expect("tax-id-missing", kClosings, 2, ColumnOf(kClosings, "STNR"))},
      {"decimals-fewer", [](CraftedTotal& t) { Change(t, "transactions.csv", O{{"UMS_BRUTTO", "1"}}); },
       Expect("decimals-fewer", "transactions.csv", 2, ColumnOf("transactions.csv", "UMS_BRUTTO"))},
  };
}

TEST(CheckRulesTest, EachCraftedTotalFileGivesExactlyItsFinding) {
  // Each case starts from a fresh CraftedTotal, so no change carries over into the next case.
  for (const RuleCase& rule : RuleCases()) {
    SCOPED_TRACE(rule.name);
    CraftedTotal total;
    rule.change(total);
    EXPECT_EQ(Listing(CheckBytes(total.TarBytes()).findings), rule.expected);
  }
}

// Another writer's format and entry order: GNU tar's pax headers, the
// tables in reverse order of their names.
TEST(CheckRulesTest, ReadsGnuTarPaxFilesInAnyEntryOrder) {
  // GNU tar writes the pax-format archive here; the test is skipped where no tar command exists.
  if (!test::HaveCommand("tar")) GTEST_SKIP() << "GNU tar is missing";
  test::ScratchFolder scratch;
  CraftedTotal total;
  ForEveryTable([&](const std::string& url) {
    total.Replace(url, CraftedTotal::Record(url, 2), CraftedTotal::Record(url, 3));
  });
  total.WriteFiles(scratch.path());
  std::string names;
  // Each name is put in front of those before it, so tar receives the tables in reverse order of
  // their names.
  for (const auto& [name, bytes] : total.files) names = " ./" + name + names;
  std::string tar = scratch / "pax.tar";
  auto made = test::RunCommand("tar --format=pax -cf " + test::ShellQuote(tar) + " -C " +
                               test::ShellQuote(scratch.path()) + names);
  ASSERT_EQ(made.exitCode, 0) << made.output;
  // The archive must contain a PaxHeaders entry name, which shows that tar really wrote pax
  // format.
  ASSERT_NE(test::ReadFile(tar).find("PaxHeaders"), std::string::npos);
  // Renumbering closing 2 to 3 gives one known closing-gap, which shows that every table was found
  // and read despite the other entry order.
  EXPECT_EQ(Listing(check::CheckTotalFile(tar).findings), Expect("closing-gap", kClosings, 3, 3));
}

// The check reads a total file's entries as the unpacking reads an input's.
TEST(CheckRulesTest, EntriesAreReadAsTheUnpackingReadsThem) {
  using test::DataBlocks;
  using test::EndMarker;
  // A regular-file entry (type '0'): a header block followed by the data in blocks.
  auto file = [](const std::string& name, const std::string& data) {
    return test::HeaderBlock(name, '0', static_cast<int64_t>(data.size())) + DataBlocks(data);
  };
  std::string good = CraftedTotal().TarBytes();
  // `entries` is the good archive without its end marker, so further entries can be placed behind
  // the tables. `others` is the same without lines.csv.
  std::string entries = good.substr(0, good.size() - EndMarker().size());
  CraftedTotal withoutLines;
  std::string lines = withoutLines.files.at("lines.csv");
  withoutLines.files.erase("lines.csv");
  std::string others = withoutLines.TarBytes();
  others.resize(others.size() - EndMarker().size());
  const std::string broken = "Z_KASSE_ID;broken\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    std::string expected;  // the findings' Listing, or the failure
  };
  // A pax path record renames the next entry to lines.csv, so the decoy name gives no finding. A
  // ustar prefix puts lines.csv into old_folder, which is undeclared, and its broken text is not
  // read as the table. A first block of zeros ends the archive at once, so every table is missing
  // and the rest counts as data after the end.
  const Case cases[] = {
      {"a pax path over a decoy name",
       others + test::PaxHeaderEntry(test::PaxRecord("path", "lines.csv")) + file("zz_decoy.csv", lines) + EndMarker(), ""},
      {"a table in a ustar prefix's folder",
       entries + test::UstarHeader("old_folder", "lines.csv", static_cast<int64_t>(broken.size())) + DataBlocks(broken) +
           EndMarker(),
       Expect("table-undeclared", "old_folder/lines.csv", 0, 0)},
      {"another archive behind the end marker", good + file("lines.csv", broken) + EndMarker(),
       Expect("data-after-end", "Gesamtdatei.tar", 0, 0)},
      // An extractor keeps the last entry of a name, in any letter case.
      {"an export file again in other letter case", entries + file("LINES.CSV", lines) + EndMarker(),
       Expect("entry-shadowed", "lines.csv", 0, 0)},
      {"another file again", entries + file("./liesmich.txt", "a") + file("liesmich.txt", "b") + EndMarker(),
       Expect("entry-shadowed", "liesmich.txt", 0, 0)},
      {"no entry at all", EndMarker(),
       Expect("table-missing", "cashpointclosing.csv", 0, 0) + Expect("table-missing", "vat.csv", 0, 0) +
           Expect("table-missing", "transactions.csv", 0, 0) + Expect("index-differs", "index.xml", 0, 0)},
      {"a first block of zeros", std::string(512, '\0') + good,
       Expect("table-missing", "cashpointclosing.csv", 0, 0) + Expect("table-missing", "vat.csv", 0, 0) +
           Expect("table-missing", "transactions.csv", 0, 0) + Expect("index-differs", "index.xml", 0, 0) +
           Expect("data-after-end", "Gesamtdatei.tar", 0, 0)},
      {"a header without a name before a broken table",
       entries + test::HeaderBlock("", '0', 0) + file("lines.csv", broken) + EndMarker(),
       "TAR archive Gesamtdatei.tar is damaged: a header without a name at byte " + std::to_string(entries.size()) + "."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Where the check throws, the Error's message is compared with `expected` instead. In the
    // nameless-header case that message gives the header's byte offset, which is the length of
    // `entries`.
    try {
      EXPECT_EQ(Listing(CheckBytes(c.bytes).findings), c.expected);
    } catch (const Error& failure) {
      EXPECT_EQ(failure.what(), c.expected);
    }
  }
  // The broken lines.csv behind the end marker is not read: the only group is data-after-end, and
  // it is a warning.
  CheckResult behind = CheckBytes(good + file("lines.csv", broken) + EndMarker());
  auto groups = behind.findings.Groups();
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0]->severity, check::Severity::Warning);
}

// What `tar -rf` makes of a total file with cashpointclosing.csv added
// once more, header only: the import reads that one, so every closing is
// gone. The check says why, and what follows from it.
TEST(CheckRulesTest, AnExportFileHiddenByALaterEntryIsAnError) {
  // The header-only cashpointclosing.csv comes last, so it is the one read and the closings table
  // is empty. Records of the other tables then name no known closing, and every group found is an
  // error.
  std::string good = CraftedTotal().TarBytes();
  std::string header = CraftedTotal().files.at(kClosings);
  header.resize(header.find("\r\n") + 2);
  std::string tar = good.substr(0, good.size() - test::EndMarker().size()) +
                    test::HeaderBlock(kClosings, '0', static_cast<int64_t>(header.size())) + test::DataBlocks(header) +
                    test::EndMarker();
  CheckResult result = CheckBytes(tar);
  std::string listing = Listing(result.findings);
  EXPECT_NE(listing.find(Expect("entry-shadowed", kClosings, 0, 0)), std::string::npos) << listing;
  EXPECT_NE(listing.find("closing-unknown "), std::string::npos) << listing;
  for (const auto* group : result.findings.Groups()) EXPECT_EQ(group->severity, check::Severity::Error);
}

// Sums and Z_NR at the ends of the 64-bit range stay there: receipts of
// 9·10^13 € are no negative revenue, in a closing or a register, and the
// report draws the gap between Z_NR 0 and 2^63-1.
TEST(CheckRulesTest, SumsAndNumbersAtTheEndsOfTheRangeStayThere) {
  using O = CraftedTotal::Overrides;
  // Each closing's receipt and VAT record get 9·10^13 €, which scaled by 100000 is 9·10^18 and
  // still fits an int64. The extra receipt BON_ID 2 gives closing 0 a second 9·10^18. 1.8·10^19 is
  // beyond the int64 maximum of about 9.22·10^18, so the closing and the register saturate at the
  // maximum instead of wrapping negative.
  const std::string last = "9223372036854775807";
  CraftedTotal total;
  ForEveryTable([&](const std::string& url) {
    O first{{"Z_NR", "0"}, {"UMS_BRUTTO", "90000000000000,00"}, {"BON_BRUTTO", "90000000000000,00"}};
    O second{{"Z_NR", last}, {"UMS_BRUTTO", "90000000000000,00"}, {"BON_BRUTTO", "90000000000000,00"}};
    total.Replace(url, CraftedTotal::Record(url, 1), CraftedTotal::Record(url, 1, first));
    total.Replace(url, CraftedTotal::Record(url, 2), CraftedTotal::Record(url, 2, second));
  });
  total.Append("transactions.csv", CraftedTotal::Record("transactions.csv", 1,
                                                        O{{"Z_NR", "0"}, {"BON_ID", "\"2\""}, {"UMS_BRUTTO", "90000000000000,00"}}));
  CheckResult result = CheckBytes(total.TarBytes());
  EXPECT_EQ(Listing(result.findings), Expect("closing-gap", kClosings, 3, 3));
  ASSERT_EQ(result.summary.registers.size(), 1u);
  EXPECT_EQ(result.summary.registers[0].grossRevenue, std::numeric_limits<int64_t>::max());
  EXPECT_EQ(result.summary.registers[0].closingList.front().grossRevenue, std::numeric_limits<int64_t>::max());
  check::Verdict verdict = check::DecideVerdict(result.findings, result.summary, {});
  // Z_NR 1 through 2^63-2 lie between 0 and 2^63-1, which makes int64 max minus 1 missing
  // closings.
  EXPECT_EQ(verdict.ClosingsOf(check::ClosingProblem::Kind::Missing), std::numeric_limits<int64_t>::max() - 1);
  // The int64 maximum scaled by 100000 is 92233720368547.75807 €, shown rounded as
  // 92.233.720.368.547,76 €. No negative amount may appear, and the last missing Z_NR,
  // 9223372036854775806, must be named.
  std::string html = check::report::HtmlOf(check::Pruefbericht(result, verdict, {"Gesamtdatei.tar", "heute", nullptr}));
  EXPECT_NE(html.find("92.233.720.368.547,76 €"), std::string::npos);
  EXPECT_EQ(html.find("-92.233"), std::string::npos);
  EXPECT_NE(html.find("9223372036854775806"), std::string::npos);
}

TEST(CheckRulesTest, ARuleFiringOftenKeepsItsFirstHundredPlacesAndItsCount) {
  CraftedTotal total;
  for (int i = 0; i < 150; ++i) total.Append("lines.csv", CraftedTotal::Record("lines.csv", 2) + ";");
  CheckResult result = CheckBytes(total.TarBytes());
  auto groups = result.findings.Groups();
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0]->count, 150);
  ASSERT_EQ(groups[0]->places.size(), 100u);
  EXPECT_EQ(groups[0]->places.back().line, 103);
}

// Each input must throw an Error whose message begins with the file name and a colon and contains
// the expected kind. Text and empty input are not a TAR file. Half the archive, or the archive
// without its last 1024 bytes and three more 512-byte blocks, is cut short.
TEST(CheckRulesTest, FilesThatCantBeReadFailNamingTheFile) {
  std::string good = CraftedTotal().TarBytes();
  const std::pair<const char*, std::string> cases[] = {
      {"not a TAR file", "Z_KASSE_ID;Z_ERSTELLUNG\r\n" + std::string(600, 'x')},
      {"not a TAR file", ""},
      {"cut short", good.substr(0, good.size() / 2)},
      {"cut short", good.substr(0, good.size() - 1024 - 512 * 3)},
  };
  for (const auto& [expected, bytes] : cases) {
    try {
      CheckBytes(bytes);
      ADD_FAILURE() << "no failure for " << expected;
    } catch (const Error& error) {
      EXPECT_TRUE(std::string(error.what()).starts_with("Gesamtdatei.tar: ")) << error.what();
      EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace kombiva
