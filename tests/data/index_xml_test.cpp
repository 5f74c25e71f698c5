#include <gtest/gtest.h>

#include <map>
#include <set>

#include "index_tables.h"
#include "platform/file_system.h"
#include "support/test_support.h"
#include "xml_validation.h"

namespace kombiva {
namespace {

using test::BuildBinFolder;
using test::HeaderLine;
using test::IndexTable;
using test::ReadFile;
using test::ReadIndexTables;
using test::SourceFolder;

// The header line of each CSV file of a total file, as the merge leaves it:
// the register's misspelt names corrected, the locations file under the name
// location.csv, and the four files that not every closing carries.
const std::map<std::string, std::string> kTotalFileHeaders = {
    {"allocation_groups.csv", "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;ABRECHNUNGSKREIS"},
    {"businesscases.csv",
     "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;GV_TYP;GV_NAME;AGENTUR_ID;UST_SCHLUESSEL;Z_UMS_BRUTTO;Z_UMS_NETTO;"
     "Z_UST"},
    {"cash_per_currency.csv", "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;ZAHLART_WAEH;ZAHLART_BETRAG_WAEH"},
    {"cashpointclosing.csv",
     "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;Z_BUCHUNGSTAG;TAXONOMIE_VERSION;Z_START_ID;Z_ENDE_ID;NAME;STRASSE;"
     "PLZ;ORT;LAND;STNR;USTID;Z_SE_ZAHLUNGEN;Z_SE_BARZAHLUNGEN"},
    {"cashregister.csv",
     "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;KASSE_BRAND;KASSE_MODELL;KASSE_SERIENNR;KASSE_SW_BRAND;"
     "KASSE_SW_VERSION;KASSE_BASISWAEH_CODE;KEINE_UST_ZUORDNUNG"},
    {"datapayment.csv",
     "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;ZAHLART_TYP;ZAHLART_NAME;ZAHLWAEH_CODE;ZAHLWAEH_BETRAG;"
     "BASISWAEH_BETRAG"},
    {"itemamounts.csv",
     "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;POS_ZEILE;TYP;UST_SCHLUESSEL;PF_BRUTTO;PF_NETTO;PF_UST"},
    {"lines.csv",
     "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;POS_ZEILE;GUTSCHEIN_NR;ARTIKELTEXT;POS_TERMINAL_ID;GV_TYP;"
     "GV_NAME;INHAUS;P_STORNO;AGENTUR_ID;ART_NR;GTIN;WARENGR_ID;WARENGR;MENGE;FAKTOR;EINHEIT;STK_BR"},
    {"lines_vat.csv",
     "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;POS_ZEILE;UST_SCHLUESSEL;POS_BRUTTO;POS_NETTO;POS_UST"},
    {"location.csv",
     "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;LOC_NAME;LOC_STRASSE;LOC_PLZ;LOC_ORT;LOC_LAND;LOC_USTID"},
    {"pa.csv",
     "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;AGENTUR_ID;AGENTUR_NAME;AGENTUR_STRASSE;AGENTUR_PLZ;AGENTUR_ORT;"
     "AGENTUR_LAND;AGENTUR_STNR;AGENTUR_USTID"},
    {"payment.csv", "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;ZAHLART_TYP;ZAHLART_NAME;Z_ZAHLART_BETRAG"},
    {"references.csv",
     "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;POS_ZEILE;REF_TYP;REF_NAME;REF_DATUM;REF_Z_KASSE_ID;REF_Z_NR;"
     "REF_BON_ID"},
    {"slaves.csv",
     "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;TERMINAL_ID;TERMINAL_BRAND;TERMINAL_MODELL;TERMINAL_SERIENNR;"
     "TERMINAL_SW_BRAND;TERMINAL_SW_VERSION"},
    {"subitems.csv",
     "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;POS_ZEILE;ZI_ART_NR;ZI_GTIN;ZI_NAME;ZI_WARENGR_ID;ZI_WARENGR;"
     "ZI_MENGE;ZI_FAKTOR;ZI_EINHEIT;ZI_UST_SCHLUESSEL;ZI_BASISPREIS_BRUTTO;ZI_BASISPREIS_NETTO;"
     "ZI_BASISPREIS_UST"},
    {"transactions.csv",
     "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;BON_NR;BON_TYP;BON_NAME;TERMINAL_ID;BON_STORNO;BON_START;"
     "BON_ENDE;BEDIENER_ID;BEDIENER_NAME;UMS_BRUTTO;KUNDE_NAME;KUNDE_ID;KUNDE_TYP;KUNDE_STRASSE;"
     "KUNDE_PLZ;KUNDE_ORT;KUNDE_LAND;KUNDE_USTID;BON_NOTIZ"},
    {"transactions_tse.csv",
     "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;TSE_ID;TSE_TANR;TSE_TA_START;TSE_TA_ENDE;TSE_TA_VORGANGSART;"
     "TSE_TA_SIGZ;TSE_TA_SIG;TSE_TA_FEHLER;TSE_VORGANGSDATEN"},
    {"transactions_vat.csv",
     "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;UST_SCHLUESSEL;BON_BRUTTO;BON_NETTO;BON_UST"},
    {"tse.csv",
     "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;TSE_ID;TSE_SERIAL;TSE_SIG_ALGO;TSE_ZEITFORMAT;TSE_PD_ENCODING;"
     "TSE_PUBLIC_KEY;TSE_ZERTIFIKAT_I;TSE_ZERTIFIKAT_II"},
    {"vat.csv", "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;UST_SCHLUESSEL;UST_SATZ;UST_BESCHR"},
};

std::vector<IndexTable> OurIndexTables() {
  return ReadIndexTables(ReadFile(SourceFolder() + "data/index.xml"));
}

// First line of a CSV file, without its line end.
std::string FirstLine(const std::string& path) {
  std::string bytes = ReadFile(path);
  return bytes.substr(0, bytes.find_first_of("\r\n"));
}

TEST(DataFilesTest, LieBesideTheExecutablesUnchanged) {
  for (const char* name : {"index.xml", "gdpdu-01-09-2004.dtd"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadFile(BuildBinFolder() + name), ReadFile(SourceFolder() + "data/" + name));
  }
}

TEST(IndexXmlTest, IsValidAgainstTheDtdBesideIt) {
  test::Validation validation = test::ValidateWithXmllint(BuildBinFolder(), "index.xml");
  EXPECT_TRUE(validation.valid) << validation.problems;
}

TEST(IndexXmlTest, DescribesEachCsvFileOfTheTotalFileOnceWithItsHeaderLine) {
  std::set<std::string> described;
  for (const IndexTable& table : OurIndexTables()) {
    SCOPED_TRACE(table.url);
    EXPECT_TRUE(described.insert(table.url).second) << "described twice";
    auto expected = kTotalFileHeaders.find(table.url);
    ASSERT_NE(expected, kTotalFileHeaders.end()) << "not a file of the total file";
    EXPECT_EQ(HeaderLine(table), expected->second);
  }
  EXPECT_EQ(described.size(), kTotalFileHeaders.size());
}

// How the merged CSV files are written: UTF-8 as the register writes it, one
// header line, semicolons, quoted texts, CR LF after every line, and amounts
// with a decimal comma as the command-line tool writes them by default.
TEST(IndexXmlTest, EveryTableReadsTheCsvLayoutOfTheTotalFile) {
  const char* const layout[] = {
      "<UTF8/>",
      "<DecimalSymbol>,</DecimalSymbol>",
      "<DigitGroupingSymbol>.</DigitGroupingSymbol>",
      "<Range><From>2</From></Range>",
      "<ColumnDelimiter>;</ColumnDelimiter>",
      "<RecordDelimiter>&#13;&#10;</RecordDelimiter>",
      "<TextEncapsulator>\"</TextEncapsulator>",
  };
  for (const IndexTable& table : OurIndexTables()) {
    for (const char* setting : layout) {
      EXPECT_NE(table.text.find(setting), std::string::npos) << table.url << " lacks " << setting;
    }
  }
}

TEST(IndexXmlTest, MatchesTheHeaderLinesOfAGeneratedExport) {
  auto genExports = test::GenExports();
  if (!genExports) GTEST_SKIP() << "gen-exports of the shared folder is missing";
  test::ScratchFolder folder;
  auto generated = test::RunCommand(
      "(" + test::ShellQuote(*genExports) +
      " --days 1 --receipts-per-day 5 --optional-files all --no-faults --name-pattern export.tgz --out " +
      test::ShellQuote(folder.path()) + " && tar -xzf " + test::ShellQuote(folder / "export.tgz") +
      " -C " + test::ShellQuote(folder.path()) + ")");
  ASSERT_EQ(generated.exitCode, 0) << generated.output;

  std::set<std::string> csvFiles;
  for (const platform::FolderEntry& entry : platform::ListFolder(folder.path())) {
    if (entry.name.ends_with(".csv")) csvFiles.insert(entry.name);
  }
  std::set<std::string> described;
  for (const IndexTable& table : OurIndexTables()) {
    described.insert(table.url);
    if (csvFiles.count(table.url)) {
      EXPECT_EQ(FirstLine(folder / table.url), HeaderLine(table)) << table.url;
    }
  }
  EXPECT_EQ(described, csvFiles);
}

}  // namespace
}  // namespace kombiva
