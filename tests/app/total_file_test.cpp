#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "cli_under_test.h"
#include "export_builder.h"
#include "platform/file_system.h"
#include "support/test_support.h"

namespace kombiva {
namespace {

using test::RunCommand;
using test::ScratchFolder;
using test::ShellQuote;

std::string MergeWithCli(const std::vector<std::string>& inputs, const std::string& total) {
  return test::MergeWith(test::CliCommand(), inputs, total);
}

std::vector<std::string> ExportsIn(const std::string& folder) {
  std::vector<std::string> inputs;
  for (const auto& entry : platform::ListFolder(folder)) {
    if (entry.name.ends_with(".tgz")) inputs.push_back(folder + entry.name);
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

// What an auditor's tools check: every table of the total file's own
// index.xml is there, with the index's columns in its header line and as
// many fields in every record.
std::string IndexCheck(const std::string& total) {
  return RunCommand("python3 " + ShellQuote(test::SourceFolder() + "tests/app/total_file_check.py") + " " +
                    ShellQuote(total))
      .output;
}

// kombiva-cli check on a total file: the number of errors and each rule
// that fired with its count, from the JSON.
std::string CheckRules(const std::string& total) {
  return RunCommand(ShellQuote(test::BuildBinFolder() + "kombiva-cli") + " check --json " + ShellQuote(total) +
                    " 2>/dev/null | python3 -c 'import json,sys; d=json.load(sys.stdin); "
                    "print(\"errors\", d[\"errors\"], *[r[\"rule\"] + \" \" + str(r[\"count\"]) for r in d[\"rules\"]])'")
      .output;
}

// The sample exports are the register's own, faults and all.
TEST(TotalFileTest, SampleExportsMergeIntoATotalFileConsistentWithItsIndex) {
  ScratchFolder scratch;
  std::string total = scratch / "Gesamtdatei.tar";
  auto inputs = ExportsIn(test::SourceFolder() + "examples/");
  ASSERT_EQ(inputs.size(), 3u);
  ASSERT_EQ(MergeWithCli(inputs, total), "");

  std::vector<std::string> expected{
      "allocation_groups.csv", "businesscases.csv",    "cashpointclosing.csv", "cashregister.csv",
      "cash_per_currency.csv", "datapayment.csv",      "gdpdu-01-09-2004.dtd", "index.xml",
      "itemamounts.csv",       "lines.csv",            "lines_vat.csv",        "location.csv",
      "pa.csv",                "payment.csv",          "references.csv",       "slaves.csv",
      "subitems.csv",          "transactions.csv",     "transactions_tse.csv", "transactions_vat.csv",
      "tse.csv",
      // Every export carries the TSE's own export of its day; each is taken over.
      "TSE_41edb636541cc2f8_20260102.tar", "TSE_41edb636541cc2f8_20260103.tar",
      "TSE_41edb636541cc2f8_20260104.tar", "vat.csv"};
  EXPECT_EQ(test::TarNames(total), expected);
  EXPECT_EQ(IndexCheck(total), "consistent\n");
  // The register writes the whole TSE certificate into TSE_ZERTIFIKAT_I,
  // which the index allows 1000 characters; the merge keeps it so.
  EXPECT_EQ(CheckRules(total), "errors 0 max-length 2\n");
}

// A year of daily closings as the register exports them, faults and all.
TEST(TotalFileTest, AGeneratedYearChecksWithoutErrors) {
  auto genExports = test::GenExports();
  if (!genExports) GTEST_SKIP() << "the export generator (../shared/tools/gen-exports) is not there";
  ScratchFolder scratch;
  auto generated = RunCommand("python3 " + ShellQuote(*genExports) + " --days 365 --receipts-per-day 5 --quiet" +
                              " --out " + ShellQuote(scratch / "exports"));
  ASSERT_EQ(generated.exitCode, 0) << generated.output;
  std::string total = scratch / "Gesamtdatei.tar";
  ASSERT_EQ(MergeWithCli(ExportsIn(scratch / "exports/"), total), "");
  // The certificate again (see above), on every day that has it whole.
  EXPECT_EQ(CheckRules(total), "errors 0 max-length 346\n");
}

// The generator's variations, each merged and checked: no error, and no
// warning but the certificate's length (see above). Exports that write a
// decimal point, merged with it, rightly break the index's decimal comma.
TEST(TotalFileTest, GeneratedVariationsGiveNoFalseAlarms) {
  auto genExports = test::GenExports();
  if (!genExports) GTEST_SKIP() << "the export generator (../shared/tools/gen-exports) is not there";
  const struct {
    std::vector<std::string> runs;  // gen-exports options, one export set each
    std::string mergeOptions;
    std::string expected;
  } variations[] = {
      {{"--line-ends mixed"}, "", "errors 0\n"},
      {{"--optional-files all"}, "", "errors 0\n"},
      {{"--locations-name-every 7"}, "", "errors 0\n"},
      {{"--tar-format pax"}, "", "errors 0\n"},
      {{"--tar-format ustar"}, "", "errors 0\n"},
      {{"--entry-prefix ./"}, "", "errors 0\n"},
      {{"--no-faults"}, "", "errors 0\n"},
      {{"--tse-curve p384"}, "", "errors 0\n"},
      {{"--kasse-id KASSE01 --seed 1", "--kasse-id KASSE02 --seed 2"}, "", "errors 0\n"},
      {{"--decimal-sep ."}, "--decimal-separator . --thousands-separator ''", "number-format"},
  };
  for (const auto& variation : variations) {
    SCOPED_TRACE(variation.runs.front());
    ScratchFolder scratch;
    for (const std::string& options : variation.runs) {
      auto generated = RunCommand("python3 " + ShellQuote(*genExports) + " --days 9 --receipts-per-day 12 --quiet " +
                                  options + " --out " + ShellQuote(scratch / "exports"));
      ASSERT_EQ(generated.exitCode, 0) << generated.output;
    }
    std::string total = scratch / "Gesamtdatei.tar";
    ASSERT_EQ(test::MergeWith(test::CliCommand() + " --no-check " + variation.mergeOptions,
                              ExportsIn(scratch / "exports/"), total),
              "");
    std::string rules = std::regex_replace(CheckRules(total), std::regex(" max-length [0-9]+"), "");
    EXPECT_NE(rules.find(variation.expected), std::string::npos) << rules;
  }
}

// Exports with every variation the register shows: line ends of all kinds,
// locations.csv on some days, optional files on all.
TEST(TotalFileTest, GeneratedExportsOfEveryVariationMergeConsistently) {
  auto genExports = test::GenExports();
  if (!genExports) GTEST_SKIP() << "the export generator (../shared/tools/gen-exports) is not there";
  ScratchFolder scratch;
  auto generated = RunCommand("python3 " + ShellQuote(*genExports) + " --days 12 --receipts-per-day 10" +
                              " --locations-name-every 3 --line-ends mixed --optional-files allocation_groups" +
                              " --out " + ShellQuote(scratch / "exports"));
  ASSERT_EQ(generated.exitCode, 0) << generated.output;
  auto inputs = ExportsIn(scratch / "exports/");
  ASSERT_EQ(inputs.size(), 12u);
  std::string total = scratch / "Gesamtdatei.tar";
  ASSERT_EQ(MergeWithCli(inputs, total), "");
  EXPECT_EQ(IndexCheck(total), "consistent\n");
}

// A month of the register's exports with every fault: the Prüfbericht's
// „Korrekturen“ count what the generator says it built in, and the page
// keeps its structure with them.
TEST(TotalFileTest, AMonthsCorrectionsAreCountedAsTheGeneratorBuiltThemIn) {
  auto genExports = test::GenExports();
  if (!genExports) GTEST_SKIP() << "the export generator (../shared/tools/gen-exports) is not there";
  ScratchFolder scratch;
  std::string manifest = scratch / "manifest.json";
  auto generated = RunCommand("python3 " + ShellQuote(*genExports) + " --days 31 --receipts-per-day 10 --quiet" +
                              " --optional-files itemamounts --out " + ShellQuote(scratch / "exports") +
                              " --manifest " + ShellQuote(manifest));
  ASSERT_EQ(generated.exitCode, 0) << generated.output;
  std::string total = scratch / "Gesamtdatei.tar";
  ASSERT_EQ(MergeWithCli(ExportsIn(scratch / "exports/"), total), "");
  std::string report = total + ".pruefbericht.html";
  EXPECT_EQ(RunCommand("python3 " + ShellQuote(test::SourceFolder() + "tests/app/corrections_check.py") + " " +
                       ShellQuote(report) + " " + ShellQuote(manifest))
                .output,
            "");
  std::string sections;
  for (const char* rule : {"column-renamed", "amounts-rewritten", "tse-record-joined", "certificate-boundary-removed",
                           "certificate-carried-over", "public-key-padded", "header-file-added", "max-length-note"}) {
    sections += std::string(" regel-") + rule;
  }
  EXPECT_EQ(RunCommand("python3 " + ShellQuote(test::SourceFolder() + "tests/check/report_structure.py") + " " +
                       ShellQuote(report) + " '02.01.2026 bis 01.02.2026'" + sections +
                       " --inputs --corrections --text 'Korrekturen Korrektur Anzahl Beispiel Grund'")
                .output,
            "");
}

}  // namespace
}  // namespace kombiva
