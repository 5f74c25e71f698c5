#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/line_limit.h"
#include "check/rules/table_rules.h"
#include "check/tables/builtin_index.h"
#include "check/tables/line_splitter.h"

namespace kombiva {
namespace {

using namespace check;

// Lines as "text|end", a line too long as "too long|end".
class RecordingSink : public LineSink {
 public:
  void Line(std::string_view line, LineEnd end, bool tooLong) override {
    const char* ends[] = {"CRLF", "LF", "CR", "none"};
    lines.push_back((tooLong ? std::string("too long") : std::string(line)) + "|" + ends[static_cast<int>(end)]);
  }
  std::vector<std::string> lines;
};

std::vector<std::string> Split(std::string_view content, size_t piece) {
  RecordingSink sink;
  LineSplitter splitter(sink);
  for (size_t at = 0; at < content.size(); at += piece) splitter.Consume(content.substr(at, piece));
  splitter.Finish();
  return sink.lines;
}

// A file comes in pieces as its TAR entry is read; its line ends are found
// wherever the pieces are cut, a CR LF split between two included.
TEST(LineSplitterTest, FindsLinesAndTheirEndsWhereverThePiecesAreCut) {
  const std::string content = "head\r\na\nb\rc\r\n\r\nd";
  const std::vector<std::string> expected{"head|CRLF", "a|LF", "b|CR", "c|CRLF", "|CRLF", "d|none"};
  for (size_t piece = 1; piece <= content.size(); ++piece) EXPECT_EQ(Split(content, piece), expected) << piece;
  EXPECT_EQ(Split("a\r", 1), (std::vector<std::string>{"a|CR"}));
  EXPECT_EQ(Split("", 1), std::vector<std::string>{});
}

// A line beyond the limit is let go, whole or in pieces; the next is whole.
TEST(LineSplitterTest, HandsOnALineOverTheLimitAsTooLong) {
  const std::string longLine(kLineLimitBytes + 1, 'x');
  const std::string content = "a\r\n" + longLine + "\r\nb\r\n" + std::string(kLineLimitBytes, 'y');
  for (size_t piece : {content.size(), size_t{1} << 20, (size_t{7} << 20) + 3}) {
    std::vector<std::string> lines = Split(content, piece);
    ASSERT_EQ(lines.size(), 4u) << piece;
    EXPECT_EQ(lines[0], "a|CRLF");
    EXPECT_EQ(lines[1], "too long|CRLF");
    EXPECT_EQ(lines[2], "b|CRLF");
    EXPECT_EQ(lines[3], std::string(kLineLimitBytes, 'y') + "|none");
  }
}

// A rule that reads vat.csv by name and every other table by its columns.
class ReadingRule : public TableRule {
 public:
  explicit ReadingRule(Findings& findings) : TableRule(findings) {
    auto ignore = [](const Record&) {};
    Read("vat.csv", {"UST_SATZ", "UST_SCHLUESSEL"}, ignore);
    Read(kEveryTable, {"UST_SCHLUESSEL"}, ignore);
    Read(kEveryTable, {"TSE_ID"}, ignore);
    Read("lines.csv", {"BON_ID", "NO_SUCH_COLUMN"}, ignore);
  }
};

// "reading: column numbers" per binding.
std::string Bindings(const TableRule& rule, std::string_view table) {
  std::string text;
  for (const ReadingBinding& binding : Bind(rule, *FindIndexTable(table))) {
    text += std::to_string(binding.reading - rule.Readings().data()) + ":";
    for (size_t column : binding.columns) text += " " + std::to_string(column + 1);
    text += "\n";
  }
  return text;
}

// A table a rule names takes only the readings that name it; the others
// take a reading for every table when they have its columns.
TEST(TableRuleTest, EachTableTakesTheReadingsThatNameItOrElseThoseWhoseColumnsItHas) {
  Findings findings;
  ReadingRule rule(findings);
  auto column = [](std::string_view table, std::string_view name) { return std::to_string(ColumnNumber(table, name)); };
  const std::pair<std::string_view, std::string> cases[] = {
      {"vat.csv", "0: " + column("vat.csv", "UST_SATZ") + " " + column("vat.csv", "UST_SCHLUESSEL") + "\n"},
      {"lines_vat.csv", "1: " + column("lines_vat.csv", "UST_SCHLUESSEL") + "\n"},
      {"transactions_tse.csv", "2: " + column("transactions_tse.csv", "TSE_ID") + "\n"},
      {"lines.csv", ""},
      {"pa.csv", ""},
  };
  for (const auto& [table, expected] : cases) EXPECT_EQ(Bindings(rule, table), expected) << table;
}

// A misspelt table or column would silence a rule: every reading of every
// registered rule finds its columns in Kombiva's index.
TEST(TableRuleTest, EveryRegisteredRuleReadsColumnsOfTheIndex) {
  Findings findings;
  TableRules rules(findings);
  ASSERT_FALSE(rules.Rules().empty());
  for (const auto& rule : rules.Rules()) {
    for (const TableRule::Reading& reading : rule->Readings()) {
      bool bound = false;
      for (const IndexTable& table : kIndexTables) {
        for (const ReadingBinding& binding : Bind(*rule, table)) bound = bound || binding.reading == &reading;
      }
      std::string columns;
      for (std::string_view column : reading.columns) columns += " " + std::string(column);
      EXPECT_TRUE(bound) << reading.table << ":" << columns;
    }
  }
}

}  // namespace
}  // namespace kombiva
