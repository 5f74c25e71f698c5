/*
 * Unit tests for the check's building blocks: reading German-format numbers and exact scaled
 * amounts, splitting CSV records, scanning for UTF-8, ReceiptBook fingerprints and lookup,
 * grouping findings as text and JSON, and the German wording of amounts, dates and counts. The
 * report tests build a CraftedTotal, pack it with TarBytes into a MemoryStream and run
 * CheckTotalArchive. They then pass the CheckResult through DecideVerdict to the JSON or HTML
 * writers. The written output is checked by python3 run through test::RunCommand, so those tests
 * need python3 on the path.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "archive/stream.h"
#include "check/rules/field_rules.h"
#include "check/rules/receipt_book.h"
#include "check/tables/builtin_index.h"
#include "check/tables/csv_fields.h"
#include "check/tables/number_text.h"
#include "check/table_checker.h"
#include "check/total_file_check.h"
#include "check/report/findings_text.h"
#include "check/total_file_report.h"
#include "check/verdict/german_text.h"
#include "check/verdict/input_facts.h"
#include "check/verdict/verdict_text.h"
#include "crafted_total.h"
#include "support/test_support.h"

namespace kombiva {
namespace {

using namespace check;

// Each case reads text with ',' as the decimal mark and '.' as the grouping mark. Groups after the
// first must have exactly three digits, so "1.234" is valid but "1.5" and "1.2345" are not, and a
// leading group of four digits ("1234.567") fails too. An ungrouped "1234,5" is still valid. A
// leading '+', spaces, exponents and a decimal mark without digits on both sides are all rejected.
TEST(NumberTextTest, ReadsTheDeclaredFormatOnly) {
  const struct {
    const char* text;
    bool valid;
    int decimals;
  } cases[] = {
      {"0", true, 0},          {"-12", true, 0},         {"1,5", true, 1},         {"1.234", true, 0},
      {"12.345.678,90", true, 2}, {"-1.000,12345", true, 5}, {"1234,5", true, 1}, {"1.5", false, 0},
      {"1.2345", false, 0},    {"1234.567", false, 0},   {",5", false, 0},         {"5,", false, 0},
      {"1,2,3", false, 0},     {"+1", false, 0},         {"1 000", false, 0},      {"-", false, 0},
      {"1e5", false, 0},       {"1..000", false, 0},
  };
  for (const auto& c : cases) {
    NumberText number = ReadNumberText(c.text, {',', '.'});
    EXPECT_EQ(number.valid, c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(number.decimals, c.decimals) << c.text;
    }
  }
  // With '\0' as the grouping mark no grouping is declared, so the same "1.000" that the table
  // above accepts is rejected.
  EXPECT_FALSE(ReadNumberText("1.000", {',', '\0'}).valid);
}

// ScaledAmount keeps five decimals in an int64: "1.234,5" is 1234.5 × 100000 = 123450000, and
// "-0,00001" is -1. A sixth decimal cannot be held and gives nullopt, while too many integer
// digits saturate at the int64 limits instead of failing. FormatScaledAmount writes the value back
// without grouping and with at least two decimals, keeping further decimals that are not zero, as
// -1 shows.
TEST(NumberTextTest, AmountsAreSummedExactly) {
  EXPECT_EQ(ScaledAmount("1.234,5", {',', '.'}), 123450000);
  EXPECT_EQ(ScaledAmount("-0,00001", {',', '.'}), -1);
  EXPECT_EQ(ScaledAmount("1,000001", {',', '.'}), std::nullopt);
  EXPECT_EQ(ScaledAmount("99999999999999999999", {',', '.'}), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(ScaledAmount("-99999999999999999999", {',', '.'}), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(FormatScaledAmount(123450000), "1234,50");
  EXPECT_EQ(FormatScaledAmount(-1), "-0,00001");
  EXPECT_EQ(FormatScaledAmount(0), "0,00");
}

// SplitRecord splits on ';' only outside '"'-quoted text. Value('"') returns a field without its
// enclosing quotes and with each doubled quote made single. An empty line is one empty field, and
// a quote inside an unquoted field is kept as a plain byte. A quote that is never closed runs to
// the end of the line, delimiters included. The two long cases take the same paths with texts over
// two dozen bytes.
TEST(CsvFieldsTest, SplitsOutsideTheEncapsulatorOnly) {
  const struct {
    const char* line;
    std::vector<std::string> values;
  } cases[] = {
      {"", {""}},
      {"a;;b", {"a", "", "b"}},
      {"\"a;b\";c", {"a;b", "c"}},
      {"\"say \"\"hi\"\"\";1", {"say \"hi\"", "1"}},
      {"\"\";\"\"\"\"", {"", "\""}},
      {"\"open;end", {"open;end"}},
      {"a\"b;c", {"a\"b", "c"}},
      {"\"a text longer than two dozen bytes, \"\"quoted\"\" late\";2",
       {"a text longer than two dozen bytes, \"quoted\" late", "2"}},
      {"\"an open text longer than two dozen bytes;x", {"an open text longer than two dozen bytes;x"}},
  };
  // One vector is reused for every case, so each expectation also shows that SplitRecord replaces
  // what the previous line left in it.
  std::vector<CsvField> fields;
  for (const auto& c : cases) {
    SplitRecord(c.line, ';', '"', fields);
    std::vector<std::string> values;
    for (const auto& field : fields) values.push_back(field.Value('"'));
    EXPECT_EQ(values, c.values) << c.line;
  }
  // CharacterCount counts UTF-8 characters of the unquoted value, with a doubled quote counted
  // once: Ä, the quote and ö make 3, although Ä and ö take two bytes each.
  SplitRecord("\"Ä\"\"ö\";x", ';', '"', fields);
  EXPECT_EQ(fields[0].CharacterCount('"'), 3u);
}

// Fields of every length up to 49 bytes, plain, quoted around a delimiter
// and quoted around a doubled encapsulator, one behind the other: texts
// short and long enough to be searched in either way, bytes of note at
// every place of an eight- or sixteen-byte word.
TEST(CsvFieldsTest, SplitsLongLinesWhereverTheirBytesOfNoteFall) {
  std::string line;
  std::vector<std::string> values;
  // n % 3 picks the form: 0 is plain, 1 is quoted around a ';', and 2 is quoted around a doubled
  // quote. The x and y halves put the byte of note in the middle of an n-byte text.
  for (size_t n = 0; n <= 49; ++n) {
    std::string half(n / 2, 'x');
    std::string rest(n - n / 2, 'y');
    if (n > 0) line += ';';
    switch (n % 3) {
      case 0: values.push_back(half + rest); line += half + rest; break;
      case 1: values.push_back(half + ";" + rest); line += "\"" + half + ";" + rest + "\""; break;
      case 2: values.push_back(half + "\"" + rest); line += "\"" + half + "\"\"" + rest + "\""; break;
    }
  }
  // The last text closed, or left open to the end of the line: the same.
  for (size_t cut : {line.size(), line.size() - 1}) {
    std::vector<CsvField> fields;
    // The last field has n = 49, and 49 % 3 = 1, so it is quoted. Cutting one byte drops its
    // closing quote and leaves the text open to the end of the line.
    SplitRecord(std::string_view(line).substr(0, cut), ';', '"', fields);
    std::vector<std::string> split;
    for (const auto& field : fields) split.push_back(field.Value('"'));
    EXPECT_EQ(split, values) << cut;
  }
}

// FirstNonUtf8Byte returns the offset of the first byte that is not part of a valid UTF-8
// sequence, or npos when there is none. A sequence cut off at the end is invalid where it starts,
// as "ab\xC3" gives 2. In the last case 35 bytes of 'a', the 5 bytes of "Köln" and 40 of 'b' put
// the 0xFF at offset 80. The long prefixes place the bad byte beyond the first 16 bytes.
TEST(CsvFieldsTest, FindsBytesThatAreNotUtf8) {
  const std::pair<std::string, size_t> cases[] = {
      {"Köln €", std::string::npos}, {"K\xF6ln", 1},        {"ab\xC3", 2},         {"\xC0\xAF", 0},
      {"\xED\xA0\x80", 0},          {"\xF4\x90\x80\x80", 0}, {"\xF0\x9F\x98\x80", std::string::npos},
      {std::string(40, 'a') + "\xF6", 40}, {std::string(35, 'a') + "Köln" + std::string(40, 'b') + "\xFF", 80},
  };
  for (const auto& [bytes, first] : cases) EXPECT_EQ(FirstNonUtf8Byte(bytes), first) << bytes;
  // ValidUtf8 replaces the invalid byte with U+FFFD, whose UTF-8 form is EF BF BD, and keeps the
  // bytes around it.
  EXPECT_EQ(ValidUtf8("K\xF6ln"), "K\xEF\xBF\xBDln");
}

// Plain numbers keep their value and order; "007" is another BON_ID than
// "7", and any other text is hashed.
TEST(ReceiptBookTest, FingerprintsTellBonIdsApart) {
  // Fingerprint must be non-zero and distinct for every id here, the empty text included.
  // ReceiptIdOf gives text back only for the plain numbers listed below. "007", "-7", "7 " and the
  // 19-digit number come out empty, so they are hashed, while the 18-digit number is kept.
  const std::vector<std::string> ids{"0", "7", "007", "8", "-7", "7 ", "", "A7", "123456789012345678",
                                     "1234567890123456789", "ä"};
  std::set<uint64_t> fingerprints;
  std::vector<std::string> numbers;
  for (const std::string& id : ids) {
    uint64_t fingerprint = ReceiptBook::Fingerprint(id);
    EXPECT_NE(fingerprint, 0u) << id;
    fingerprints.insert(fingerprint);
    auto back = ReceiptBook::ReceiptIdOf(fingerprint);
    if (back) numbers.push_back(*back);
  }
  EXPECT_EQ(fingerprints.size(), ids.size());
  EXPECT_EQ(numbers, (std::vector<std::string>{"0", "7", "8", "123456789012345678"}));
  EXPECT_LT(ReceiptBook::Fingerprint("7"), ReceiptBook::Fingerprint("8"));
}

// Entries are found while added, after compaction, and in any order.
TEST(ReceiptBookTest, FindsEveryEntryItHolds) {
  ReceiptBook book;
  for (uint64_t round = 0; round < 3; ++round) {
    for (uint64_t i = round; i < 30000; i += 3) {
      uint64_t fingerprint = ReceiptBook::Fingerprint(i % 2 ? std::to_string(i) : "x" + std::to_string(i));
      ASSERT_EQ(book.Find(fingerprint), nullptr) << i;
      book.Add(fingerprint, i);
    }
    if (round == 1) book.Compact();
  }
  for (uint64_t i : {uint64_t{0}, uint64_t{29999}, uint64_t{12345}, uint64_t{2}}) {
    ReceiptBook::Entry* entry = book.Find(ReceiptBook::Fingerprint(i % 2 ? std::to_string(i) : "x" + std::to_string(i)));
    ASSERT_NE(entry, nullptr) << i;
    // state holds the value passed to Add, here the loop's i.
    EXPECT_EQ(entry->state, i);
  }
  size_t entries = 0;
  book.ForEach([&](const ReceiptBook::Entry&) { ++entries; });
  EXPECT_EQ(entries, 30000u);
  // 30000 was never added, since the loop stops at 29999.
  EXPECT_EQ(book.Find(ReceiptBook::Fingerprint("30000")), nullptr);
}

// A rule whose cases weigh differently: each case is its row of the rule
// table, counted, grouped and shown at that row's severity under the rule's
// one name.
TEST(FindingsTest, ACaseOfARuleIsCountedGroupedAndShownAtItsOwnSeverity) {
  Findings findings;
  // FileLeftOut facts become notes and ExportFileInFolder facts become warnings, both under the
  // file-left-out rule. With the TableMissing warning this makes two warnings and two notes.
  findings.Add(FindingOf({InputFact::Kind::FileLeftOut, "a.tgz", "notes.txt"}));
  findings.Add(FindingOf({InputFact::Kind::ExportFileInFolder, "a.tgz", "sub/lines.csv"}));
  findings.Add(FindingOf({InputFact::Kind::FileLeftOut, "b.tgz", "x"}));
  findings.Add({RuleId::TableMissing, "vat.csv", 0, 0, "fehlt"});
  EXPECT_EQ(findings.Count(Severity::Warning), 2);
  EXPECT_EQ(findings.Count(Severity::Note), 2);
  // The expected text lists warnings before notes, and table-missing ahead of the file-left-out
  // warning. Each group shows its German name and count, then one indented line per place with the
  // file first and the message after it.
  EXPECT_EQ(FindingsAsText(findings),
            "Warnung [table-missing] Tabelle der index.xml fehlt: 1\n"
            "  vat.csv: fehlt\n"
            "Warnung [file-left-out] Exportdatei in einem Ordner ausgelassen, ihre Datensätze fehlen: 1\n"
            "  a.tgz: sub/lines.csv ausgelassen: liegt in einem Ordner; seine Datensätze fehlen in der Gesamtdatei\n"
            "Hinweis [file-left-out] Datei gehört nicht zum Export und wurde ausgelassen: 2\n"
            "  a.tgz: notes.txt ausgelassen\n"
            "  b.tgz: x ausgelassen\n");
  // The JSON keeps the rule's two severities as separate entries, each with its own count.
  std::string json = FindingsAsJson(findings, DecideVerdict(findings, {}, {}));
  EXPECT_NE(json.find("{\"rule\": \"file-left-out\", \"severity\": \"warning\", \"count\": 1}"), std::string::npos);
  EXPECT_NE(json.find("{\"rule\": \"file-left-out\", \"severity\": \"note\", \"count\": 2}"), std::string::npos);

  Findings more;
  // Add(findings) merges another Findings into this one. AddUnlisted then adds three file-left-out
  // cases without places, and they count as notes: 2 + 3 = 5, while warnings stay at 2.
  more.Add(findings);
  more.AddUnlisted(RuleId::FileLeftOut, 3);
  EXPECT_EQ(more.Count(Severity::Warning), 2);
  EXPECT_EQ(more.Count(Severity::Note), 5);
}

// Checks a crafted total file with a doubled closing and an undeclared file.
class ReportTest : public ::testing::Test {
 protected:
  // Closing 1 is appended a second time, and notes.csv is a table the index does not declare. The
  // check therefore yields one closing-doubled error and one table-undeclared warning.
  ReportTest() {
    test::CraftedTotal total;
    total.AppendClosingAgain(1);
    total.files["notes.csv"] = "x\r\n";
    MemoryStream stream(total.TarBytes());
    result = CheckTotalArchive(stream, "Gesamtdatei.tar");
  }
  CheckResult result;
};

// The JSON is read with python3's json module, so it has to parse with a standard reader. The
// script prints the state, the counts, the closing problems, the rule counts and each finding's
// rule, severity, file, line and column, and they are compared as one text.
TEST_F(ReportTest, JsonListsVerdictCountsAndPlaces) {
  test::ScratchFolder scratch;
  test::WriteFile(scratch / "findings.json",
                  FindingsAsJson(result.findings, DecideVerdict(result.findings, result.summary, {})));
  auto read = test::RunCommand(
      "python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); "
      "print(d[\"state\"], d[\"errors\"], d[\"warnings\"], d[\"notes\"], d[\"kinds\"], d[\"closingProblems\"]); "
      "print([(r[\"rule\"], r[\"count\"]) for r in d[\"rules\"]]); "
      "print(*[(f[\"rule\"], f[\"severity\"], f[\"file\"], f[\"line\"], f[\"column\"]) for f in d[\"findings\"]])' " +
      test::ShellQuote(scratch / "findings.json"));
  EXPECT_EQ(read.output,
            "problems 1 1 0 {'errors': 1, 'warnings': 1, 'notes': 0} [{'kind': 'doubled', 'register': 'K1', 'number': "
            "'1', 'count': 1, 'days': ['2026-01-02'], 'inputs': []}]\n"
            "[('closing-doubled', 1), ('table-undeclared', 1)]\n"
            "('closing-doubled', 'error', 'cashpointclosing.csv', 4, 3) ('table-undeclared', 'warning', 'notes.csv', 0, 0)\n");
}

// Runs the structure check on the report of `result`; its output on failure.
std::string ReportProblems(const CheckResult& result, const Provenance* provenance, const std::string& arguments) {
  // Decides the verdict, with an empty Provenance when none is given, writes the HTML report to a
  // scratch folder and runs report_structure.py on it, passing `arguments` on unchanged. Exit code
  // 0 gives an empty string, so a passing test compares equal to "". Otherwise the script's output
  // and exit code are returned for the failing test to show.
  test::ScratchFolder scratch;
  Verdict verdict = DecideVerdict(result.findings, result.summary, provenance ? *provenance : Provenance{});
  WriteReport(result, verdict, scratch / "Gesamtdatei.tar", scratch / "report.html", provenance);
  auto checked = test::RunCommand("python3 " + test::ShellQuote(test::SourceFolder() + "tests/check/report_structure.py") +
                                  " " + test::ShellQuote(scratch / "report.html") + " " + arguments);
  return checked.exitCode == 0 ? "" : checked.output + "(exit " + std::to_string(checked.exitCode) + ")";
}

TEST_F(ReportTest, HtmlPageSaysWhatIsDoubledAndWhatToDo) {
  EXPECT_EQ(ReportProblems(result, nullptr,
                           "'02.01.2026 bis 03.01.2026' regel-closing-doubled regel-table-undeclared"
                           " --text '1 Fehler (1 Stelle) · 1 Warnung (1 Stelle) · 0 Hinweise'"
                           " --text 'Ein Kassenabschluss ist doppelt enthalten: Kasse K1, Z-Nr. 1 vom 02.01.2026."
                           " Entfernen Sie die doppelt ausgewählte Datei aus der Auswahl und erstellen Sie die"
                           " Gesamtdatei neu.'"
                           " --text '02.01.2026 1 1 1,00 € doppelt enthalten'"
                           " --text 'Summe 2 2,00 €'"),
            "");
  ASSERT_EQ(result.summary.registers.size(), 1u);
  const RegisterSummary& k1 = result.summary.registers[0];
  EXPECT_EQ(k1.registerId, "K1");
  // Both copies of closing 1 count in closings, and doubles counts the extra copy.
  EXPECT_EQ(k1.closings, 2);
  EXPECT_EQ(k1.doubles, 1);
  // The doubled closing's receipt counts once.
  EXPECT_EQ(k1.receipts, 2);
  EXPECT_EQ(FormatScaledAmount(k1.grossRevenue), "2,00");
}

// Closings 1, 2 and 4 of register K1 from two inputs: 3 is missing.
class GapReportTest : public ::testing::Test {
 protected:
  GapReportTest() {
    test::CraftedTotal total;
    // Closing 4 joins the crafted total's closings 1 and 2. The provenance lists two inputs: the
    // second path uses a backslash, yet the page shows only "tag4.tgz", just as "tag1-2.tgz" is
    // cut after the '/'.
    total.AppendClosingAgain(4);
    MemoryStream stream(total.TarBytes());
    result = CheckTotalArchive(stream, "Gesamtdatei.tar");
    provenance.inputs = {
        {"exporte/tag1-2.tgz", 2048, std::string(64, 'a'),
         {{"K1", "2026-01-02T18:00:00", "1"}, {"K1", "2026-01-03T18:00:00", "2"}}},
        {"exporte\\tag4.tgz", 1024, std::string(64, 'b'), {{"K1", "2026-01-05T18:00:00", "4"}}},
    };
    // On the page this size reads "1.234.567 Bytes", with German grouping.
    provenance.totalSize = 1234567;
    provenance.totalSha256 = std::string(64, 'c');
  }
  CheckResult result;
  Provenance provenance;
};

// The page shows closing 3 as missing between its neighbours' dates. It gives each present closing
// with the input it came from, lists each input with size, hash and closings, and ends with the
// total file's own size and hash.
TEST_F(GapReportTest, HtmlPageShowsTheMissingClosingAmongItsNeighboursAndTheInputs) {
  std::string a(64, 'a'), b(64, 'b'), c(64, 'c');
  EXPECT_EQ(ReportProblems(result, &provenance,
                           "'02.01.2026 bis 05.01.2026' regel-closing-gap --inputs"
                           " --text 'Es fehlt ein Kassenabschluss: Kasse K1, Z-Nr. 3 (zwischen den Abschlüssen vom"
                           " 03.01.2026 und vom 05.01.2026). Wählen Sie den Export dieses Tages zusätzlich aus und"
                           " erstellen Sie die Gesamtdatei neu.'"
                           " --text '03.01.2026 2 tag1-2.tgz 1 1,00 € – 3 fehlt 05.01.2026 4 tag4.tgz 1 1,00 €'"
                           " --text '1 tag1-2.tgz 2.048 Bytes " + a +
                               " Kasse K1, Z-Nr. 1 vom 02.01.2026; Kasse K1, Z-Nr. 2 vom 03.01.2026'"
                               " --text '2 tag4.tgz 1.024 Bytes " + b + " Kasse K1, Z-Nr. 4 vom 05.01.2026'"
                               " --text 'Gesamtdatei „Gesamtdatei.tar“ 1.234.567 Bytes " + c + "'"
                               " --text 'mit Kombiva '"
                               " --text 'Korrekturen Kombiva hat beim Zusammenführen nichts geändert.'"),
            "");
}

TEST_F(GapReportTest, CheckedAloneTheCleanFileIsSaidToBeWhole) {
  // Without closing 4 the crafted total holds closings 1 and 2 and gives no finding, so even
  // without provenance the page says nothing is missing or doubled.
  test::CraftedTotal total;
  MemoryStream stream(total.TarBytes());
  CheckResult clean = CheckTotalArchive(stream, "Gesamtdatei.tar");
  EXPECT_EQ(ReportProblems(clean, nullptr,
                           "'02.01.2026 bis 03.01.2026'"
                           " --text 'Keine Lücken und keine doppelten Kassenabschlüsse (Kasse K1: Z-Nr. 1 bis 2,"
                           " 02.01.–03.01.2026). Die Prüfung hat nichts gefunden, was den Datenimport verhindert"
                           " oder verfälscht.'"),
            "");
}

TEST(ReusedNumberReportTest, HtmlPageNamesBothClosingsOfTheZNumberAndWhatToDo) {
  test::CraftedTotal total;
  // Closing 2 appears again with another creation time and business day. That makes it a reused
  // Z-Nr. rather than a doubled closing, and the page names both dates.
  total.AppendClosingAgain(2, {{"Z_ERSTELLUNG", "\"2026-01-04T18:00:00\""}, {"Z_BUCHUNGSTAG", "\"2026-01-04\""}});
  MemoryStream stream(total.TarBytes());
  CheckResult result = CheckTotalArchive(stream, "Gesamtdatei.tar");
  EXPECT_EQ(ReportProblems(result, nullptr,
                           "'02.01.2026 bis 04.01.2026' regel-closing-number-reused"
                           " --text 'Eine Z-Nr. ist mehrfach vergeben: Kasse K1, Z-Nr. 2 (Abschlüsse vom 03.01.2026"
                           " und vom 04.01.2026). Klären Sie mit dem Hersteller der Kasse'"
                           " --text '03.01.2026 2 1 1,00 € Z-Nr. mehrfach vergeben 04.01.2026 2 1 1,00 € Z-Nr."
                           " mehrfach vergeben Summe 3 3,00 €'"),
            "");
}

// The report's head names whose the file is, as the master data say: each
// business once, by the header's column names, several where the closings
// differ; each register once.
TEST(BusinessReportTest, HeadNamesTheBusinessesAndTheirRegisters) {
  test::CraftedTotal total;
  const test::CraftedTotal::Overrides shop{{"NAME", "\"Bäckerei Schmidt\""}, {"STRASSE", "\"Hauptstraße 1\""},
                                     {"PLZ", "\"50667\""},             {"ORT", "\"Köln\""},
                                     {"STNR", "\"214/5678/1234\""},    {"USTID", "\"DE123456789\""}};
  test::CraftedTotal::Overrides moved = shop;
  moved["STRASSE"] = "\"Marktplatz 2\"";
  const test::CraftedTotal::Overrides device{
      {"KASSE_BRAND", "\"Norvelo\""}, {"KASSE_MODELL", "\"K1\""}, {"KASSE_SERIENNR", "\"4711\""}};
  // Both tables are cut to their header and refilled with records 1 and 2 built from the
  // overrides. The two closings differ only in STRASSE, while the two register records are
  // identical, so the summary keeps two businesses and one register.
  for (auto& [table, records] : std::map<std::string, std::vector<test::CraftedTotal::Overrides>>{
           {"cashpointclosing.csv", {shop, moved}}, {"cashregister.csv", {device, device}}}) {
    std::string& file = total.files[table];
    // find returns the offset of the first CRLF; adding 2 keeps that CRLF with the header.
    file.resize(file.find("\r\n") + 2);  // the header alone
    for (int number : {1, 2}) file += test::CraftedTotal::Record(table, number, records[number - 1]) + "\r\n";
  }
  MemoryStream stream(total.TarBytes());
  CheckResult result = CheckTotalArchive(stream, "Gesamtdatei.tar");
  EXPECT_EQ(result.summary.business.businesses,
            (std::vector<Business>{{"Bäckerei Schmidt", "Hauptstraße 1", "50667", "Köln", "214/5678/1234", "DE123456789"},
                                   {"Bäckerei Schmidt", "Marktplatz 2", "50667", "Köln", "214/5678/1234", "DE123456789"}}));
  EXPECT_EQ(result.summary.business.registers, (std::vector<CashRegisterData>{{"K1", "Norvelo", "K1", "4711"}}));
  EXPECT_EQ(ReportProblems(result, nullptr,
                           "'02.01.2026 bis 03.01.2026'"
                           " --text 'Bäckerei Schmidt, Hauptstraße 1, 50667 Köln · Steuernummer 214/5678/1234 ·"
                           " USt-IdNr. DE123456789'"
                           " --text 'Bäckerei Schmidt, Marktplatz 2, 50667 Köln'"
                           " --text 'K1: Norvelo K1, Seriennummer 4711'"),
            "");
}

// GermanAmount takes an amount scaled by 100000 and rounds it to cents. For example, 385309648000
// is 3853096.48 €, and 99999 is 0.99999, shown as 1,00 €. 499 rounds down to 0,00 €, 500 rounds up
// to 0,01 €, and -400 rounds to zero and shows no sign.
TEST(GermanTextTest, AmountsDatesAndCountsReadTheSameEverywhere) {
  const struct {
    int64_t amount;
    const char* text;
  } amounts[] = {
      {0, "0,00 €"},           {385309648000, "3.853.096,48 €"}, {-123456700, "-1.234,57 €"},
      {100000000, "1.000,00 €"}, {99999, "1,00 €"},               {499, "0,00 €"},
      {500, "0,01 €"},          {-400, "0,00 €"},                  {12345600000, "123.456,00 €"},
  };
  for (const auto& c : amounts) EXPECT_EQ(GermanAmount(c.amount), c.text) << c.amount;
  const struct {
    const char* iso;
    const char* text;
  } dates[] = {
      {"2026-01-15", "15.01.2026"}, {"2026-01-15T18:00:00", "15.01.2026"}, {"15.01.2026", "15.01.2026"},
      {"2026-1-15", "2026-1-15"},   {"", ""},
  };
  // GermanDate turns an ISO date, with or without a time, into DD.MM.YYYY. Any other text, the
  // empty one included, comes back unchanged.
  for (const auto& c : dates) EXPECT_EQ(GermanDate(c.iso), c.text) << c.iso;
  // Counted picks singular or plural and groups thousands with '.'. For some words it builds a
  // whole phrase, writing "ein" for one.
  EXPECT_EQ(Counted(1, words::kWarning), "1 Warnung");
  EXPECT_EQ(Counted(0, words::kWarning), "0 Warnungen");
  EXPECT_EQ(Counted(1500, words::kPlace), "1.500 Stellen");
  EXPECT_EQ(Counted(1, words::kClosingsMissing), "Es fehlt ein Kassenabschluss");
  EXPECT_EQ(Counted(3, words::kClosingsMissing), "Es fehlen 3 Kassenabschlüsse");
  EXPECT_EQ(Singular(words::kNote), "Hinweis");
}

// The register that writes the whole certificate into TSE_ZERTIFIKAT_I:
// one kind of note with its sentence, counted apart from other long texts,
// which stay warnings, and still max-length for scripts.
TEST(CertificateHabitTest, IsOneNoteWithItsCauseAndStaysMaxLengthInTheJson) {
  // certificate(length, second) sets TSE_ZERTIFIKAT_I to `length` letters A and TSE_ZERTIFIKAT_II
  // to `second` as given, so "" stays an empty field.
  auto certificate = [](size_t length, const char* second) {
    return test::CraftedTotal::Overrides{{"TSE_ZERTIFIKAT_I", "\"" + std::string(length, 'A') + "\""},
                                   {"TSE_ZERTIFIKAT_II", second}};
  };
  auto check = [](test::CraftedTotal& total) {
    MemoryStream stream(total.TarBytes());
    return CheckTotalArchive(stream, "Gesamtdatei.tar").findings;
  };
  auto counts = [](const Findings& findings) { return CountsText(DecideVerdict(findings, {}, {})); };
  test::CraftedTotal habit;
  std::string header = habit.files["tse.csv"].substr(0, habit.files["tse.csv"].find("\r\n") + 2);
  habit.files["tse.csv"] = header + test::CraftedTotal::Record("tse.csv", 1, certificate(1500, "")) + "\r\n" +
                           test::CraftedTotal::Record("tse.csv", 2, certificate(2000, "")) + "\r\n";
  // Lengths 1500 and 2000 with an empty second part both count as a whole certificate, giving one
  // WholeCertificate group with two places at note severity. The JSON still files that group under
  // the max-length rule name, together with its cause sentence.
  Findings findings = check(habit);
  EXPECT_EQ(counts(findings), "0 Fehler · 0 Warnungen · 1 Hinweis (2 Stellen)");
  ASSERT_EQ(findings.Groups().size(), 1u);
  EXPECT_EQ(findings.Groups()[0]->rule, RuleId::WholeCertificate);
  std::string json = FindingsAsJson(findings, DecideVerdict(findings, {}, {}));
  EXPECT_NE(json.find("\"rules\": [\n    {\"rule\": \"max-length\", \"severity\": \"note\", \"count\": 2}\n  ]"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"cause\": \"Die Kasse schreibt das ganze TSE-Zertifikat in TSE_ZERTIFIKAT_I; Kombiva übernimmt "
                      "es unverändert.\"}"),
            std::string::npos)
      << json;

  // Too long for a certificate, or with a second part: a long text as any.
  test::CraftedTotal other;
  // 2001 letters is more than a certificate is taken to hold, and a non-empty TSE_ZERTIFIKAT_II
  // also rules one out. Both records are therefore plain MaxLength warnings in one group.
  other.files["tse.csv"] = header + test::CraftedTotal::Record("tse.csv", 1, certificate(2001, "")) + "\r\n" +
                           test::CraftedTotal::Record("tse.csv", 2, certificate(1500, "\"B\"")) + "\r\n";
  findings = check(other);
  EXPECT_EQ(counts(findings), "0 Fehler · 1 Warnung (2 Stellen) · 0 Hinweise");
  ASSERT_EQ(findings.Groups().size(), 1u);
  EXPECT_EQ(findings.Groups()[0]->rule, RuleId::MaxLength);
}

}  // namespace
}  // namespace kombiva
