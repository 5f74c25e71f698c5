#include <gtest/gtest.h>

#include <set>

#include "archive/stream.h"
#include "check/builtin_index.h"
#include "check/closing_ledger.h"
#include "check/csv_fields.h"
#include "check/findings_text.h"
#include "check/number_text.h"
#include "check/receipt_book.h"
#include "check/table_checker.h"
#include "check/total_file_check.h"
#include "check/total_file_report.h"
#include "crafted_total.h"
#include "support/test_support.h"

namespace kombiva {
namespace {

using namespace check;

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
  EXPECT_FALSE(ReadNumberText("1.000", {',', '\0'}).valid);
}

TEST(NumberTextTest, AmountsAreSummedExactly) {
  EXPECT_EQ(ScaledAmount("1.234,5", {',', '.'}), 123450000);
  EXPECT_EQ(ScaledAmount("-0,00001", {',', '.'}), -1);
  EXPECT_EQ(ScaledAmount("1,000001", {',', '.'}), std::nullopt);
  EXPECT_EQ(ScaledAmount("99999999999999999999", {',', '.'}), std::nullopt);
  EXPECT_EQ(FormatScaledAmount(123450000), "1234,50");
  EXPECT_EQ(FormatScaledAmount(-1), "-0,00001");
  EXPECT_EQ(FormatScaledAmount(0), "0,00");
}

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
  };
  std::vector<CsvField> fields;
  for (const auto& c : cases) {
    SplitRecord(c.line, ';', '"', fields);
    std::vector<std::string> values;
    for (const auto& field : fields) values.push_back(field.Value('"'));
    EXPECT_EQ(values, c.values) << c.line;
  }
  SplitRecord("\"Ä\"\"ö\";x", ';', '"', fields);
  EXPECT_EQ(fields[0].CharacterCount('"'), 3u);
}

TEST(CsvFieldsTest, FindsBytesThatAreNotUtf8) {
  const std::pair<std::string, size_t> cases[] = {
      {"Köln €", std::string::npos}, {"K\xF6ln", 1},        {"ab\xC3", 2},         {"\xC0\xAF", 0},
      {"\xED\xA0\x80", 0},          {"\xF4\x90\x80\x80", 0}, {"\xF0\x9F\x98\x80", std::string::npos},
  };
  for (const auto& [bytes, first] : cases) EXPECT_EQ(FirstNonUtf8Byte(bytes), first) << bytes;
  EXPECT_EQ(ValidUtf8("K\xF6ln"), "K\xEF\xBF\xBDln");
}

// Plain numbers keep their value and order; "007" is another BON_ID than
// "7", and any other text is hashed.
TEST(ReceiptBookTest, FingerprintsTellBonIdsApart) {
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
    EXPECT_EQ(entry->state, i);
  }
  size_t entries = 0;
  book.ForEach([&](const ReceiptBook::Entry&) { ++entries; });
  EXPECT_EQ(entries, 30000u);
  EXPECT_EQ(book.Find(ReceiptBook::Fingerprint("30000")), nullptr);
}

// A file comes in pieces as its TAR entry is read; its line ends are found
// wherever the pieces are cut, a CR LF split between two included.
TEST(TableCheckerTest, LineEndsAreFoundWhereverThePiecesAreCut) {
  const IndexTable& table = *FindIndexTable("vat.csv");
  std::string content;
  for (const auto& column : table.columns) content += (content.empty() ? "" : ";") + std::string(column.name);
  content += "\r\na\nb\rc\r\n\r\nd";
  const std::vector<std::string> expected{"2: Zeile endet mit LF allein", "3: Zeile endet mit CR allein",
                                          "6: Zeile endet ohne Zeilenende"};
  for (size_t piece = 1; piece <= content.size(); ++piece) {
    Findings findings;
    ClosingLedger ledger(findings);
    TableChecker checker(table, ledger, findings);
    for (size_t at = 0; at < content.size(); at += piece) checker.Consume(std::string_view(content).substr(at, piece));
    checker.Finish();
    std::vector<std::string> ends;
    for (const auto* group : findings.Groups()) {
      if (group->rule != RuleId::RecordEnd) continue;
      for (const auto& place : group->places) ends.push_back(std::to_string(place.line) + ": " + place.text);
    }
    EXPECT_EQ(ends, expected) << "pieces of " << piece;
  }
}

// A rule whose cases weigh differently: each case is counted, grouped and
// shown at its own severity, the rule's where it says none.
TEST(FindingsTest, AFindingOfItsOwnSeverityIsCountedGroupedAndShownAtIt) {
  Findings findings;
  findings.Add({RuleId::FileLeftOut, "a.tgz", 0, 0, "notes.txt ausgelassen"});
  findings.Add({RuleId::FileLeftOut, "a.tgz", 0, 0, "sub/lines.csv ausgelassen", Severity::Warning});
  findings.Add({RuleId::FileLeftOut, "b.tgz", 0, 0, "x ausgelassen", Severity::Note});
  findings.Add({RuleId::TableMissing, "vat.csv", 0, 0, "fehlt"});
  EXPECT_EQ(findings.Count(Severity::Warning), 2);
  EXPECT_EQ(findings.Count(Severity::Note), 2);
  EXPECT_EQ(FindingsAsText(findings),
            "Warnung [table-missing] Tabelle der index.xml fehlt: 1\n"
            "  vat.csv: fehlt\n"
            "Warnung [file-left-out] Datei gehört nicht zum Export und wurde ausgelassen: 1\n"
            "  a.tgz: sub/lines.csv ausgelassen\n"
            "Hinweis [file-left-out] Datei gehört nicht zum Export und wurde ausgelassen: 2\n"
            "  a.tgz: notes.txt ausgelassen\n"
            "  b.tgz: x ausgelassen\n");
  std::string json = FindingsAsJson(findings);
  EXPECT_NE(json.find("{\"rule\": \"file-left-out\", \"severity\": \"warning\", \"count\": 1}"), std::string::npos);
  EXPECT_NE(json.find("{\"rule\": \"file-left-out\", \"severity\": \"note\", \"count\": 2}"), std::string::npos);

  Findings more;
  more.Add(findings);
  more.AddUnlisted(RuleId::FileLeftOut, 3);
  EXPECT_EQ(more.Count(Severity::Warning), 2);
  EXPECT_EQ(more.Count(Severity::Note), 5);
}

// Checks a crafted total file with a doubled closing and an undeclared file.
class ReportTest : public ::testing::Test {
 protected:
  ReportTest() {
    test::CraftedTotal total;
    total.AppendClosingAgain(1);
    total.files["notes.csv"] = "x\r\n";
    MemoryStream stream(total.TarBytes());
    result = CheckTotalArchive(stream, "Gesamtdatei.tar");
  }
  CheckResult result;
};

TEST_F(ReportTest, JsonListsCountsAndPlaces) {
  test::ScratchFolder scratch;
  test::WriteFile(scratch / "findings.json", FindingsAsJson(result.findings));
  auto read = test::RunCommand(
      "python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); "
      "print(d[\"errors\"], d[\"warnings\"], d[\"notes\"], [(r[\"rule\"], r[\"count\"]) for r in d[\"rules\"]]); "
      "print(*[(f[\"rule\"], f[\"severity\"], f[\"file\"], f[\"line\"], f[\"column\"]) for f in d[\"findings\"]])' " +
      test::ShellQuote(scratch / "findings.json"));
  EXPECT_EQ(read.output,
            "1 1 0 [('closing-doubled', 1), ('table-undeclared', 1)]\n"
            "('closing-doubled', 'error', 'cashpointclosing.csv', 4, 3) ('table-undeclared', 'warning', 'notes.csv', 0, 0)\n");
}

TEST_F(ReportTest, HtmlPageHasPeriodRegistersAndFindingsByRule) {
  test::ScratchFolder scratch;
  WriteReport(result, scratch / "Gesamtdatei.tar", scratch / "report.html");
  auto checked = test::RunCommand("python3 " + test::ShellQuote(test::SourceFolder() + "tests/check/report_structure.py") +
                                  " " + test::ShellQuote(scratch / "report.html") +
                                  " '02.01.2026 bis 03.01.2026' closing-doubled table-undeclared");
  EXPECT_EQ(checked.exitCode, 0) << checked.output;
  ASSERT_EQ(result.summary.registers.size(), 1u);
  const RegisterSummary& k1 = result.summary.registers[0];
  EXPECT_EQ(k1.registerId, "K1");
  EXPECT_EQ(k1.closings, 2);
  EXPECT_EQ(k1.doubles, 1);
  EXPECT_EQ(k1.receipts, 3);
  EXPECT_EQ(FormatScaledAmount(k1.grossRevenue), "3,00");
}

}  // namespace
}  // namespace kombiva
