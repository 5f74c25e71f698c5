/*
 * Tests MergeFilesLines, which copies one input file's lines into its result file, writes the
 * header line only when asked, and applies renamings, amount corrections and tse.csv record
 * corrections on the way. The fixture follows the run as its own comment describes; StartAgain
 * closes and deletes every result file and clears the header flags between cases. The cases cover
 * the order of inputs and result names, long lines copied in pieces, the limit for lines that must
 * be held whole, the joining of tse.csv records spread over several lines with certificate
 * carry-over and key padding, and how conversion and full-disk failures pass out.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/line_limit.h"
#include "merge/certificate.h"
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

// Works like the run: each input's files are merged in the given order,
// into result files kept open between inputs, and each result file's header
// flag is spent by its first merge. An input's file is read from memory, as
// the run holds it, or from the temp folder, as what outgrows that.
class MergeTest : public ::testing::Test {
 protected:
  MergeTest() { context.numberFormat = {'.', ','}; }

  void MergeInput(const Input& files) {
    for (const auto& [name, bytes] : files) {
      // try_emplace adds true only for a result name not seen yet; locations.csv and location.csv
      // share one result name, so the second of such a pair gets no header.
      auto [flag, isNew] = writeHeader.try_emplace(ResultFileName(name), true);
      LineFile input(bufferSize);
      if (held) {
        input.OpenRead(name, bytes);
      } else {
        WriteFile(temp / name, bytes);
        input.OpenRead(temp / name);
      }
      // The result file is opened for appending under the result name, so later inputs continue
      // what earlier ones wrote.
      MergeFilesLines(name, flag->second, input, results.ForAppending(result / ResultFileName(name)), context);
      // Spent even by an empty file, so the header of the next input is dropped as well.
      flag->second = false;
    }
  }

  std::string Result(const std::string& name) {
    // Closing first, so what the open result files still buffer is in the file when it is read.
    results.CloseAll();
    return ReadFile(result / name);
  }

  void StartAgain() {
    results.CloseAll();
    // Empties the result folder, so each case starts without result files or flags from the one
    // before.
    for (const auto& entry : platform::ListFolder(result.path())) platform::RemoveFile(result / entry.name);
    writeHeader.clear();
  }

  test::ScratchFolder temp;
  test::ScratchFolder result;
  MergeContext context;
  ResultFiles results;
  std::map<std::string, bool> writeHeader;
  // Chooses between reading the input from memory and writing it to the temp folder first.
  bool held = true;
  size_t bufferSize = LineFile::kDefaultBufferSize;
};

// A tse.csv record whose certificate runs over several physical lines.
const std::string kTseHeader =
    "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;TSE_ID;TSE_SERIAL_TSE_SIG_ALGO;TSE_ZEITFORMAT;TSE_PD_ENCODING;"
    "TSE_PUBLIC_KEY;TSE_ZERTIFIKAT_I;TSE_ZERTIFIKAT_II";
// kTseHeader after renaming, with the joined TSE_SERIAL_TSE_SIG_ALGO split into two names.
const std::string kFixedTseHeader =
    "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;TSE_ID;TSE_SERIAL;TSE_SIG_ALGO;TSE_ZEITFORMAT;TSE_PD_ENCODING;"
    "TSE_PUBLIC_KEY;TSE_ZERTIFIKAT_I;TSE_ZERTIFIKAT_II";

TEST_F(MergeTest, FirstHeaderThenTheRecordsOfAllInputsInOrder) {
  // The first line of a later input is always taken as its header and dropped, whatever it holds,
  // as b in the case of the empty first file shows.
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
  for (bool inMemory : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (inMemory ? ", held" : ", in temp"));
      held = inMemory;
      StartAgain();
      for (const Input& input : c.inputs) MergeInput(input);
      EXPECT_EQ(Result(c.resultName), c.expected);
      // locations.csv goes into location.csv, so no result file of its own name may appear.
      EXPECT_FALSE(platform::FileExists(result / "locations.csv"));
    }
  }
}

// A line that no correction needs whole goes through in pieces of the
// buffer's size; the renamings find their names across the pieces' edges,
// and a line beyond the limit of whole lines passes too.
TEST_F(MergeTest, LongLinesAreCopiedInPiecesAndRenamedAcrossTheirEdges) {
  // The T that ends the renamed TSA_TA_VORGANGSART begins another one with what follows; that one
  // stays, so the search goes on behind each replacement.
  const std::string line = "K1;\"keine_ust_zuordnumg\";ZAHL_ART_NAME;TSA_TA_VORGANGSARTSA_TA_VORGANGSART;x";
  const std::string renamed = "K1;\"KEINE_UST_ZUORDNUNG\";ZAHLART_NAME;TSE_TA_VORGANGSARTSA_TA_VORGANGSART;x";
  for (bool inMemory : {true, false}) {
    // Every buffer size from one byte to one past the line's length, both held in memory and read
    // from temp.
    for (size_t size = 1; size <= line.size() + 1; ++size) {
      SCOPED_TRACE(std::to_string(size) + (inMemory ? ", held" : ", in temp"));
      held = inMemory;
      bufferSize = size;
      StartAgain();
      MergeInput({{"lines.csv", "H\r\n" + line + "\r\n" + line}});
      EXPECT_EQ(Result("lines.csv"), "H\r\n" + renamed + "\r\n" + renamed + "\r\n");
    }
  }
  bufferSize = LineFile::kDefaultBufferSize;
  // Longer than the limit for whole lines, yet copied in pieces, and the name behind the limit is
  // still renamed.
  std::string longLine = "K1;" + std::string(kLineLimitBytes, 'x') + "ZAHL_ART_NAME";
  StartAgain();
  MergeInput({{"lines.csv", "H\r\n" + longLine + "\r\n"}});
  EXPECT_EQ(Result("lines.csv"), "H\r\nK1;" + std::string(kLineLimitBytes, 'x') + "ZAHLART_NAME\r\n");
}

// A correction that needs the line whole takes it up to the limit; a longer
// one fails naming the file and the line (for tse.csv the record's first).
TEST_F(MergeTest, ALineThatMustBeHeldWholeFailsBeyondTheLimit) {
  const std::string vatHeader = "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;UST_SCHLUESSEL;BON_BRUTTO;BON_NETTO;BON_UST\r\n";
  const std::string vatFront = "K1;D;1;7;1;10.00;8.40;1.60;";
  // Fills the amounts line with v up to exactly size bytes.
  auto vatLine = [&](size_t size) { return vatFront + std::string(size - vatFront.size(), 'v'); };
  std::string tseFront = "K1;D;1;1;\"S\";\"ecdsa\";\"utcTime\";\"UTF-8\";\"QUJD\";\"";
  std::string piece(1 << 20, 'c');
  std::string tseLines;
  // Adds one-MiB lines, each with its CR LF, until the record begun by tseFront, which never ends,
  // has run past the limit.
  for (size_t size = tseFront.size(); size <= kLineLimitBytes; size += piece.size() + 2) tseLines += piece + "\r\n";
  struct Case {
    const char* what;
    Input input;
    std::string error;
    int64_t line;
  };
  const Case cases[] = {
      {"a transactions_vat.csv line at the limit", {{"transactions_vat.csv", vatHeader + vatLine(kLineLimitBytes)}},
       "no error", 0},
      {"one beyond it", {{"transactions_vat.csv", vatHeader + vatLine(kLineLimitBytes + 1) + "\r\n"}},
       "line longer than 16 MiB", 2},
      {"a tse.csv record without its end",
       {{"tse.csv", kTseHeader + "\r\n" + "A;\"\";\"\"\r\n" + tseFront + "\r\n" + tseLines}},
       "line longer than 16 MiB", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartAgain();
    try {
      MergeInput(c.input);
      // Reached only when nothing was thrown, so the case must expect no error.
      EXPECT_EQ("no error", c.error);
    } catch (const LineTooLong& failure) {
      EXPECT_EQ(failure.what(), c.error);
      EXPECT_EQ(failure.subject().file, "");  // the input, which the run names
      EXPECT_EQ(failure.subject().entry, c.input[0].first);
      EXPECT_EQ(failure.subject().line, c.line);
    }
  }
}

TEST_F(MergeTest, AnEmptyFirstFileLeavesAnEmptyResultFile) {
  // An empty first file still creates its result file, even though it gets no header.
  MergeInput({{"slaves.csv", ""}});
  results.CloseAll();
  EXPECT_TRUE(platform::FileExists(result / "slaves.csv"));
  EXPECT_EQ(Result("slaves.csv"), "");
}

TEST_F(MergeTest, HeadersAreRenamedAndAmountsCorrected) {
  // ZAHL_ART_NAME is renamed in the header, and the BON_UST of 15.9664 comes out as 15.97, while
  // amounts already at two decimals stay.
  MergeInput({{"payment.csv", "Z_KASSE_ID;ZAHL_ART_NAME\r\nK1;\"bar\"\r\n"},
              {"transactions_vat.csv",
               "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;UST_SCHLUESSEL;BON_BRUTTO;BON_NETTO;BON_UST\r\n"
               "K1;D;1;7;1;100.00;84.03;15.9664\r\n"}});
  EXPECT_EQ(Result("payment.csv"), "Z_KASSE_ID;ZAHLART_NAME\r\nK1;\"bar\"\r\n");
  EXPECT_EQ(Result("transactions_vat.csv"),
            "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;UST_SCHLUESSEL;BON_BRUTTO;BON_NETTO;BON_UST\r\n"
            "K1;D;1;7;1;100.00;84.03;15.97\r\n");
}

std::string TseFront(int z) {
  // Fields 1 to 9 with the date and Z_NR taken from z, serial S and an unpadded key.
  return "K1;2026-01-0" + std::to_string(z) + ";" + std::to_string(z) +
         ";1;\"S\";\"ecdsa\";\"utcTime\";\"UTF-8\";\"QUJD\";";
}

TEST_F(MergeTest, TseRecordsAreJoinedIntoOneLineEach) {
  // The begin boundary is cut from the joined certificate and the end boundary stays; each record
  // is corrected on its own, and only a record's first physical line gets renamings.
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
    StartAgain();
    MergeInput({{"tse.csv", c.tse}});
    EXPECT_EQ(Result("tse.csv"), c.expected);
  }
}

TEST_F(MergeTest, TseRecordsReceiveTheLastCertificateAndPadding) {
  // Three records of serial S: an empty certificate, one split into MI and IB that joins to a
  // beginning of the new one, and OTHER, whose line break is joined away. The first two get the
  // new certificate, and each 87-character key gets one =.
  context.TSE_ZERTIFIKAT_new = "\"MIIBQUJD\";\"\"";
  context.TSE_SERIAL_new = "S";
  std::string key87 = std::string(87, 'k');
  std::string front = "K1;D;1;1;\"S\";\"ecdsa\";\"utcTime\";\"UTF-8\";\"" + key87 + "\";";
  MergeInput({{"tse.csv", kTseHeader + "\r\n" + front + "\"\";\"\"\r\n" + front + "\"MI\r\nIB\";\"\"\r\n" +
                              front + "\"OTHER\r\n\";\"\"\r\n"}});
  std::string padded = "K1;D;1;1;\"S\";\"ecdsa\";\"utcTime\";\"UTF-8\";\"" + key87 + "=\";";
  EXPECT_EQ(Result("tse.csv"), kFixedTseHeader + "\r\n" + padded + "\"MIIBQUJD\";\"\"\r\n" + padded +
                                   "\"MIIBQUJD\";\"\"\r\n" + padded + "\"OTHER\";\"\"\r\n");
}

// A record of tse.csv written by another program: register K1, Z-Nr.
// `z`, the TSE `serial`, a padded key, then fields 10 on.
std::string Written(int z, const std::string& serial, const std::string& rest) {
  // Unlike TseFront, every field is quoted and the key is already padded, so any correction that
  // changes a field shows in the result.
  return "\"K1\";\"2026-01-0" + std::to_string(z) + "T22:00:00\";" + std::to_string(z) + ";1;\"" + serial +
         "\";\"ecdsa-plain-SHA256\";\"unixTime\";\"UTF-8\";\"QUJDRA==\";" + rest;
}

// Each input's tse.csv as the run merges it: the certificate taken from it
// first, as from the last input. Records come out one line each, field for
// field as they went in. The register's shapes come out as they always
// have, but for two that glued the following records on: the end mark
// split over two lines, and a PEM begin boundary behind a record's end.
TEST_F(MergeTest, TseRecordsOfEveryShapeComeOutOneLineEach) {
  const std::string begin = "-----BEGIN CERTIFICATE-----", end = "-----END CERTIFICATE-----";
  const std::string header = kFixedTseHeader + "\r\n";
  const std::string header13 = kFixedTseHeader + ";TSE_ZERTIFIKAT_III;TSE_ZERTIFIKAT_IV\r\n";
  const std::string a1 = Written(1, "SER-A", "\"CERT-A\";\"II-A\""), b1 = Written(1, "SER-B", "\"CERT-B\";\"II-B\"");
  const std::string day1 = Written(1, "S", "\"CERT\";\"II\""), day2 = Written(2, "S", "\"CERT\";\"II\""),
                    day3 = Written(3, "S", "\"CERT\";\"II\"");
  const struct {
    const char* shape;
    std::string tse;
    std::string expected;  // behind the header line
    std::vector<int64_t> unended;  // lines where a record begins that doesn't end
  } cases[] = {
      {"two TSEs in one closing", header + a1 + "\r\n" + b1 + "\r\n", a1 + "\r\n" + b1 + "\r\n", {}},
      {"a second TSE without a certificate keeps none", header + Written(1, "SER-A", "\"\";\"\"") + "\r\n" + b1 + "\r\n",
       Written(1, "SER-A", "\"\";\"\"") + "\r\n" + b1 + "\r\n", {}},
      {"three closings in one export", header + day1 + "\r\n" + day2 + "\r\n" + day3,
       day1 + "\r\n" + day2 + "\r\n" + day3 + "\r\n", {}},
      {"records ending in a plain field", header + Written(1, "S", "\"CERT\";") + "\n" + Written(2, "S", "\"CERT\";"),
       Written(1, "S", "\"CERT\";") + "\r\n" + Written(2, "S", "\"CERT\";") + "\r\n", {}},
      {"13 columns, the certificate over two lines",
       header13 + Written(1, "S", "\"MIIB\r\nQUJD\";\"II\";\"III\";\"IV\"") + "\r\n" +
           Written(2, "S", "\"MIIB\r\nQUJD\";\"II\";\"III\";\"IV\"") + "\r\n",
       Written(1, "S", "\"MIIBQUJD\";\"II\";\"III\";\"IV\"") + "\r\n" +
           Written(2, "S", "\"MIIBQUJD\";\"II\";\"III\";\"IV\"") + "\r\n",
       {}},
      {"the last one cut off", header + day1 + "\r\n" + Written(2, "S", "\"MIIB\r\nQU"),
       day1 + "\r\n" + Written(2, "S", "\"MIIBQU") + "\r\n", {3}},
      // The register's
      {"over several lines", header + TseFront(1) + "\"" + begin + "\r\nMIIB\r\n" + end + "\";\"\"\r\n",
       TseFront(1) + "\"MIIB" + end + "\";\"\"\r\n", {}},
      {"an empty certificate, and a last empty line",
       header + TseFront(1) + "\"\";\"\"\r\n" + TseFront(2) + "\"" + begin + "\r\nMIIB\";\"\"\r\n\r\n",
       TseFront(1) + "\"\";\"\"\r\n" + TseFront(2) + "\"MIIB\";\"\"\r\n\r\n", {}},
      {"no end mark up to the end", header + TseFront(1) + "\"" + begin + "\r\nMIIB\r\n" + end + "\"\r\n",
       TseFront(1) + "\"MIIB" + end + "\"\r\n", {2}},
      {"the end mark split over two lines",
       header + TseFront(1) + "\"" + begin + "\r\nMIIB\r\n" + end + "\"\r\n;\"\"\r\n" + TseFront(2) + "\"\";\"\"\r\n",
       TseFront(1) + "\"MIIB" + end + "\";\"\"\r\n" + TseFront(2) + "\"\";\"\"\r\n", {}},
      {"a PEM begin boundary behind a record's end",
       header + TseFront(1) + "\"\";\"\"" + begin + "\r\n" + TseFront(2) + "\"MIIB\";\"\"\r\n",
       TseFront(1) + "\"MIIB\";\"\"\r\n" + TseFront(2) + "\"MIIB\";\"\"\r\n", {}},
  };
  // GetLastCertificate reads the same bytes first, from its own reader, as the run takes the
  // certificate before merging.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    StartAgain();
    LineFile last;
    last.OpenRead("tse.csv", c.tse);
    GetLastCertificate(last, context);
    MergeInput({{"tse.csv", c.tse}});
    std::string result = Result("tse.csv");
    // Only what follows the header line is compared.
    EXPECT_EQ(result.substr(result.find("\r\n") + 2), c.expected);
    std::vector<int64_t> unended;
    for (const auto& place : context.corrections.Of(CorrectionKind::TseRecordUnended).places) unended.push_back(place.line);
    EXPECT_EQ(unended, c.unended);
    // Cleared so that each case's unended lines are its own.
    context.corrections.Clear();
  }
}

TEST_F(MergeTest, AConversionErrorPassesWithTheSystemsMessage) {
  try {
    // The header has no amount columns, and the empty line behind the record makes the conversion
    // fail; its message quotes the empty text.
    MergeInput({{"transactions_vat.csv", "Z_KASSE_ID;A\r\nK1;D;1;7;1;10;8.4;1.6\r\n\r\n"}});
    FAIL() << "no ConversionError";
  } catch (const ConversionError& error) {
    EXPECT_STREQ(error.what(), "\"\" is an invalid float");
  }
}

// The failure shows with the input whose lines didn't fit, not later.
TEST_F(MergeTest, AFullDiskNamesTheOutputFile) {
  KOMBIVA_SKIP_WITHOUT_FILE_SIZE_LIMIT();
  try {
    // 1000 bytes hold the header but not the 5000-byte line, so the failure comes during this
    // merge.
    test::FileSizeLimit limit(1000);
    MergeInput({{"lines.csv", "H\r\n" + std::string(5000, 'x') + "\r\n"}});
    ADD_FAILURE() << "merged beyond the file size limit";
  } catch (const InOutError& error) {
    EXPECT_EQ(error.reason(), "Disk Full");
    EXPECT_EQ(error.subject().file, result / "lines.csv");
  }
  results.Release();
}

}  // namespace
}  // namespace kombiva
