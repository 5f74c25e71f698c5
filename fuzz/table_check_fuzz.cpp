// The total-file check's reading of tables: any bytes, as any of the index's
// tables, in any order. The findings and the summary are the same whether a
// table comes whole or in pieces of 7 bytes, as a TAR entry's pieces fall.
//
// Input: tables one after another, each a byte choosing the table (modulo
// the index's tables) and its content up to the next NUL byte.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check/report/findings_text.h"
#include "check/rules/table_rules.h"
#include "check/verdict/verdict.h"
#include "check/table_checker.h"
#include "check/tables/builtin_index.h"
#include "fuzz_check.h"

namespace {

using namespace kombiva::check;

std::vector<std::pair<const IndexTable*, std::string_view>> Tables(std::string_view input) {
  std::vector<std::pair<const IndexTable*, std::string_view>> tables;
  while (!input.empty()) {
    const IndexTable* table = &kIndexTables[static_cast<unsigned char>(input[0]) % kIndexTables.size()];
    input.remove_prefix(1);
    size_t end = std::min(input.find('\0'), input.size());
    tables.emplace_back(table, input.substr(0, end));
    input.remove_prefix(std::min(end + 1, input.size()));
  }
  return tables;
}

// The findings and their verdict as JSON, and the summary's registers, receipts and revenue.
std::string Check(const std::vector<std::pair<const IndexTable*, std::string_view>>& tables, size_t piece) {
  Findings findings;
  TableRules rules(findings);
  for (const auto& [table, content] : tables) {
    TableChecker checker(*table, rules, findings);
    for (size_t at = 0; at < content.size(); at += piece) checker.Consume(content.substr(at, piece));
    checker.Finish();
  }
  rules.Finish();
  std::string text = FindingsAsJson(findings, DecideVerdict(findings, rules.Summary(), {}));
  for (const RegisterSummary& entry : rules.Summary().registers) {
    text += entry.registerId + " " + std::to_string(entry.closings) + " " + std::to_string(entry.receipts) + " " +
            std::to_string(entry.grossRevenue) + "\n";
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto tables = Tables(std::string_view(reinterpret_cast<const char*>(data), size));
  FUZZ_CHECK(Check(tables, size + 1) == Check(tables, 7));
  return 0;
}
