#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "export_builder.h"
#include "platform/file_system.h"
#include "support/test_support.h"

namespace kombiva {
namespace {

using test::RunCommand;
using test::ScratchFolder;
using test::ShellQuote;

// Daily exports as the register writes them, faults and all, merged by the
// command-line tool: the total file must be what an auditor's tools expect.
TEST(TotalFileTest, GeneratedExportsMergeIntoATotalFileConsistentWithItsIndex) {
  auto genExports = test::GenExports();
  if (!genExports) GTEST_SKIP() << "the export generator (../shared/tools/gen-exports) is not there";
  ScratchFolder scratch;
  auto generated = RunCommand("python3 " + ShellQuote(*genExports) + " --days 12 --receipts-per-day 10" +
                              " --locations-name-every 3 --line-ends mixed --optional-files allocation_groups" +
                              " --out " + ShellQuote(scratch / "exports"));
  ASSERT_EQ(generated.exitCode, 0) << generated.output;
  std::vector<std::string> inputs;
  for (const auto& entry : platform::ListFolder(scratch / "exports")) {
    if (entry.name.ends_with(".tgz")) inputs.push_back(scratch / "exports/" + entry.name);
  }
  std::sort(inputs.begin(), inputs.end());
  ASSERT_EQ(inputs.size(), 12u);

  std::string total = scratch / "Gesamtdatei.tar";
  std::string command = ShellQuote(test::BuildBinFolder() + "kombiva-cli") + " -q -o " + ShellQuote(total);
  for (const auto& input : inputs) command += " " + ShellQuote(input);
  auto merged = RunCommand(command);
  ASSERT_EQ(merged.exitCode, 0) << merged.output;

  // Every export carries the TSE's own export of its day, named by serial
  // and date; each is taken over, in the order of the names.
  std::vector<std::string> expected{
      "allocation_groups.csv", "businesscases.csv", "cashpointclosing.csv", "cashregister.csv",
      "cash_per_currency.csv", "datapayment.csv",   "gdpdu-01-09-2004.dtd", "index.xml",
      "itemamounts.csv",       "lines.csv",         "lines_vat.csv",        "location.csv",
      "pa.csv",                "payment.csv",       "references.csv",       "slaves.csv",
      "subitems.csv",          "transactions.csv",  "transactions_tse.csv", "transactions_vat.csv",
      "tse.csv"};
  auto names = test::TarNames(total);
  for (int day = 2; day <= 13; ++day) {
    expected.push_back("TSE_41edb636541cc2f8_202601" + std::string(day < 10 ? "0" : "") + std::to_string(day) + ".tar");
  }
  expected.push_back("vat.csv");
  EXPECT_EQ(names, expected);

  auto check = RunCommand("python3 " + ShellQuote(test::SourceFolder() + "tests/app/total_file_check.py") + " " +
                          ShellQuote(total));
  EXPECT_EQ(check.output, "consistent\n");
}

}  // namespace
}  // namespace kombiva
