#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "merge/errors.h"
#include "merge/merge_engine.h"
#include "merge/result_files.h"
#include "platform/file_system.h"
#include "support/test_support.h"

namespace kombiva {
namespace {

using test::ReadFile;
using test::WriteFile;
using Input = std::vector<std::pair<std::string, std::string>>;  // file name, bytes

// Works like the run: each input's files are merged in the given order, and
// each result file's header flag is spent by its first merge.
class MergeTest : public ::testing::Test {
 protected:
  MergeTest() {
    context.paths = WorkingPathsIn(base.path());
    context.numberFormat = {'.', ','};
    platform::CreateFolders(context.paths.temp);
    platform::CreateFolders(context.paths.result);
  }

  void MergeInput(const Input& files) {
    for (const auto& [name, bytes] : files) WriteFile(context.paths.temp + name, bytes);
    for (const auto& [name, bytes] : files) {
      auto [flag, isNew] = writeHeader.try_emplace(ResultFileName(name), true);
      MergeFilesLines(name, flag->second, context);
      flag->second = false;
    }
    for (const auto& [name, bytes] : files) platform::RemoveFile(context.paths.temp + name);
  }

  std::string Result(const std::string& name) { return ReadFile(context.paths.result + name); }

  test::ScratchFolder base;
  MergeContext context;
  std::map<std::string, bool> writeHeader;
};

TEST_F(MergeTest, FirstHeaderThenTheRecordsOfAllInputsInOrder) {
  struct Case {
    const char* name;
    std::vector<Input> inputs;
    const char* resultName;
    std::string expected;
  } cases[] = {
      {"two inputs",
       {{{"businesscases.csv", "H1\r\na\r\nb\r\n"}}, {{"businesscases.csv", "H2\r\nc\r\nd\r\n"}}},
       "businesscases.csv", "H1\r\na\r\nb\r\nc\r\nd\r\n"},
      {"locations.csv then location.csv",
       {{{"locations.csv", "H1\r\na\r\n"}}, {{"location.csv", "H2\r\nb\r\n"}}},
       "location.csv", "H1\r\na\r\nb\r\n"},
      {"both in one input",
       {{{"locations.csv", "H1\r\na\r\n"}, {"location.csv", "H2\r\nb\r\n"}}},
       "location.csv", "H1\r\na\r\nb\r\n"},
      {"empty first file spends the flag",
       {{{"lines.csv", ""}}, {{"lines.csv", "H2\r\na\r\n"}}, {{"lines.csv", "b\r\nc\r\n"}}},
       "lines.csv", "a\r\nc\r\n"},
      {"header-only first file",
       {{{"vat.csv", "H1"}}, {{"vat.csv", "H2\r\na\r\n"}}},
       "vat.csv", "H1\r\na\r\n"},
      {"last line without line end, other line ends",
       {{{"pa.csv", "H1\na\rb"}}, {{"pa.csv", "H2\r\nc"}}},
       "pa.csv", "H1\r\na\r\nb\r\nc\r\n"},
  };
  // The run keeps its result files open between inputs; alone, each merge
  // opens its result file itself. Both give the same files.
  for (bool keptOpen : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (keptOpen ? ", kept open" : ""));
      test::ScratchFolder caseBase;
      context.paths = WorkingPathsIn(caseBase.path());
      platform::CreateFolders(context.paths.temp);
      platform::CreateFolders(context.paths.result);
      ResultFiles results;
      context.openResults = keptOpen ? &results : nullptr;
      writeHeader.clear();
      for (const Input& input : c.inputs) MergeInput(input);
      results.CloseAll();
      EXPECT_EQ(Result(c.resultName), c.expected);
      EXPECT_FALSE(platform::FileExists(context.paths.result + "locations.csv"));
    }
  }
}

TEST_F(MergeTest, AnEmptyFirstFileLeavesAnEmptyResultFile) {
  MergeInput({{"slaves.csv", ""}});
  EXPECT_TRUE(platform::FileExists(context.paths.result + "slaves.csv"));
  EXPECT_EQ(Result("slaves.csv"), "");
}

TEST_F(MergeTest, HeadersAreRenamedAndAmountsCorrected) {
  MergeInput({{"payment.csv", "Z_KASSE_ID;ZAHL_ART_NAME\r\nK1;\"bar\"\r\n"},
              {"transactions_vat.csv",
               "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;UST_SCHLUESSEL;BON_BRUTTO;BON_NETTO;BON_UST\r\n"
               "K1;D;1;7;1;100.00;84.03;15.9664\r\n"}});
  EXPECT_EQ(Result("payment.csv"), "Z_KASSE_ID;ZAHLART_NAME\r\nK1;\"bar\"\r\n");
  EXPECT_EQ(Result("transactions_vat.csv"),
            "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;UST_SCHLUESSEL;BON_BRUTTO;BON_NETTO;BON_UST\r\n"
            "K1;D;1;7;1;100.00;84.03;15.97\r\n");
}

// A tse.csv record whose certificate runs over several physical lines.
const std::string kTseHeader =
    "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;TSE_ID;TSE_SERIAL_TSE_SIG_ALGO;TSE_ZEITFORMAT;TSE_PD_ENCODING;"
    "TSE_PUBLIC_KEY;TSE_ZERTIFIKAT_I;TSE_ZERTIFIKAT_II";
const std::string kFixedTseHeader =
    "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;TSE_ID;TSE_SERIAL;TSE_SIG_ALGO;TSE_ZEITFORMAT;TSE_PD_ENCODING;"
    "TSE_PUBLIC_KEY;TSE_ZERTIFIKAT_I;TSE_ZERTIFIKAT_II";

std::string TseFront(int z) {
  return "K1;2026-01-0" + std::to_string(z) + ";" + std::to_string(z) +
         ";1;\"S\";\"ecdsa\";\"utcTime\";\"UTF-8\";\"QUJD\";";
}

TEST_F(MergeTest, TseRecordsAreJoinedIntoOneLineEach) {
  struct Case {
    const char* name;
    std::string tse;
    std::string expected;
  } cases[] = {
      {"one record over four lines",
       kTseHeader + "\r\n" + TseFront(1) + "\"-----BEGIN CERTIFICATE-----\r\nMIIB\r\nQUJD\r\n-----END CERTIFICATE-----\";\"\"\r\n",
       kFixedTseHeader + "\r\n" + TseFront(1) + "\"MIIBQUJD-----END CERTIFICATE-----\";\"\"\r\n"},
      {"two records, the second corrected on its own",
       kTseHeader + "\r\n" + TseFront(1) + "\"MIIB\r\nQUJD\";\"\"\r\n" + TseFront(2) + "\"-----BEGIN CERTIFICATE-----\r\nRUZH\";\"\"\r\n",
       kFixedTseHeader + "\r\n" + TseFront(1) + "\"MIIBQUJD\";\"\"\r\n" + TseFront(2) + "\"RUZH\";\"\"\r\n"},
      {"a record ending on its first line is not joined",
       kTseHeader + "\r\n" + TseFront(1) + "\"MIIB\";\"\"\r\n" + TseFront(2) + "\"QUJD\";\"\"\r\n",
       kFixedTseHeader + "\r\n" + TseFront(1) + "\"MIIB\";\"\"\r\n" + TseFront(2) + "\"QUJD\";\"\"\r\n"},
      {"a last record without the mark is joined to the end",
       kTseHeader + "\r\n" + TseFront(1) + "\"MIIB\r\nQUJD\r\nRUZH\r\n",
       kFixedTseHeader + "\r\n" + TseFront(1) + "\"MIIBQUJDRUZH\r\n"},
      {"continuation lines get no renamings",
       kTseHeader + "\r\n" + TseFront(1) + "\"zahl_art_name\r\nzahl_art_name\";\"\"\r\n",
       kFixedTseHeader + "\r\n" + TseFront(1) + "\"ZAHLART_NAMEzahl_art_name\";\"\"\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::RemoveFile(context.paths.result + "tse.csv");
    writeHeader.clear();
    MergeInput({{"tse.csv", c.tse}});
    EXPECT_EQ(Result("tse.csv"), c.expected);
  }
}

TEST_F(MergeTest, TseRecordsReceiveTheLastCertificateAndPadding) {
  context.TSE_ZERTIFIKAT_new = "\"MIIBQUJD\";\"\"";
  std::string key87 = std::string(87, 'k');
  std::string front = "K1;D;1;1;\"S\";\"ecdsa\";\"utcTime\";\"UTF-8\";\"" + key87 + "\";";
  MergeInput({{"tse.csv", kTseHeader + "\r\n" + front + "\"\";\"\"\r\n" + front + "\"MI\r\nIB\";\"\"\r\n" +
                              front + "\"OTHER\r\n\";\"\"\r\n"}});
  std::string padded = "K1;D;1;1;\"S\";\"ecdsa\";\"utcTime\";\"UTF-8\";\"" + key87 + "=\";";
  EXPECT_EQ(Result("tse.csv"), kFixedTseHeader + "\r\n" + padded + "\"MIIBQUJD\";\"\"\r\n" + padded +
                                   "\"MIIBQUJD\";\"\"\r\n" + padded + "\"OTHER\";\"\"\r\n");
}

TEST_F(MergeTest, AConversionErrorPassesWithTheSystemsMessage) {
  try {
    MergeInput({{"transactions_vat.csv", "Z_KASSE_ID;A\r\nK1;D;1;7;1;10;8.4;1.6\r\n\r\n"}});
    FAIL() << "no ConversionError";
  } catch (const ConversionError& error) {
    EXPECT_STREQ(error.what(), "\"\" is an invalid float");
  }
}

TEST_F(MergeTest, InputAndOutputErrorsNameTheFile) {
  try {
    MergeFilesLines("lines.csv", true, context);
    FAIL() << "merged a missing file";
  } catch (const InOutError& error) {
    EXPECT_EQ(error.code(), 2);
    EXPECT_EQ(std::string(error.what()), context.paths.temp + "lines.csv: File not found");
  }
}

// Also with the result file kept open: the failure shows with the input
// whose lines didn't fit, not later.
TEST_F(MergeTest, AFullDiskNamesTheOutputFile) {
  KOMBIVA_SKIP_WITHOUT_FILE_SIZE_LIMIT();
  WriteFile(context.paths.temp + "lines.csv", "H\r\n" + std::string(5000, 'x') + "\r\n");
  ResultFiles results;
  for (ResultFiles* openResults : {static_cast<ResultFiles*>(nullptr), &results}) {
    context.openResults = openResults;
    try {
      test::FileSizeLimit limit(1000);
      MergeFilesLines("lines.csv", true, context);
      ADD_FAILURE() << "merged beyond the file size limit";
    } catch (const InOutError& error) {
      EXPECT_EQ(std::string(error.what()), context.paths.result + "lines.csv: Disk Full");
    }
    results.Release();
    platform::RemoveFile(context.paths.result + "lines.csv");
  }
}

}  // namespace
}  // namespace kombiva
