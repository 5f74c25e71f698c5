/*
 * Tests the corrections applied to single lines while merging. ApplyRenamings changes column names
 * in place; RecordCorrectionFor picks a correction from a result file name; CarryOverCertificate,
 * SerialOf and PadPublicKey work on tse.csv records. Corrected runs one line through
 * FileCorrections as the first line of a file, with an empty reader for the lines behind it, so
 * the corrections it counts land in the given context. The tse.csv records are built from fixed
 * fields 1 to 9, so only the certificate or the key varies from case to case.
 */
#include <gtest/gtest.h>

#include <string>

#include "merge/corrections.h"
#include "merge/line_file.h"
#include "merge/renamings.h"
#include "merge/tse_record.h"

namespace kombiva {
namespace {

TEST(RenamingsTest, ReplaceEveryOccurrenceInAnyLetterCase) {
  // Matching ignores letter case and finds names inside quoted text, run together or behind
  // non-ASCII bytes; near misses such as a shortened name or spaces for underscores stay as they
  // are.
  const std::pair<const char*, const char*> cases[] = {
      {"Z_KASSE_ID;KEINE_UST_ZUORDNUMG", "Z_KASSE_ID;KEINE_UST_ZUORDNUNG"},
      {"Z_KASSE_ID;zahl_art_name;ZAHL_ART_NAME", "Z_KASSE_ID;ZAHLART_NAME;ZAHLART_NAME"},
      {"\"text zahl_Art_name\";1", "\"text ZAHLART_NAME\";1"},
      {"ZAHL_ART_NAMEZAHL_ART_NAME", "ZAHLART_NAMEZAHLART_NAME"},
      {"Z_KASSE_ID;tsa_ta_vorgangsart;X", "Z_KASSE_ID;TSE_TA_VORGANGSART;X"},
      {"Z_KASSE_ID;TSE_ID;TSE_SERIAL_TSE_SIG_ALGO;TSE_ZEITFORMAT",
       "Z_KASSE_ID;TSE_ID;TSE_SERIAL;TSE_SIG_ALGO;TSE_ZEITFORMAT"},
      {"ZAHL_ART_NAM;ZAHL ART NAME;\xC3\x9C_ZAHL_ART_NAME", "ZAHL_ART_NAM;ZAHL ART NAME;\xC3\x9C_ZAHLART_NAME"},
      {"K1;2026-01-02;5;\"Kaffee\"", "K1;2026-01-02;5;\"Kaffee\""},
  };
  // ApplyRenamings edits its argument, so each case first takes a writable copy of the line.
  for (auto [line, expected] : cases) {
    std::string text = line;
    ApplyRenamings(text);
    EXPECT_EQ(text, expected) << line;
  }
}

// A line corrected as the first of its file, with nothing behind it.
std::string Corrected(std::string line, RecordCorrection correction, MergeContext& context) {
  LineFile nothingBehind;
  nothingBehind.OpenRead("file.csv", "");
  // The reader handed in holds the lines behind this one; being empty, it gives the correction
  // nothing further to read.
  FileCorrections corrections(correction, "file.csv", nothingBehind, context);
  corrections.Correct(line);
  return line;
}

TEST(RecordCorrectionTest, ChosenByResultFileNameAndNeverForHeaderLines) {
  EXPECT_EQ(RecordCorrectionFor("transactions_vat.csv"), RecordCorrection::Amounts);
  EXPECT_EQ(RecordCorrectionFor("tse.csv"), RecordCorrection::TseRecord);
  // The name is matched in its exact letter case, so TSE.csv gets no correction at all.
  EXPECT_EQ(RecordCorrectionFor("TSE.csv"), RecordCorrection::None);
  EXPECT_EQ(RecordCorrectionFor("lines.csv"), RecordCorrection::None);

  MergeContext context;
  context.numberFormat = {'.', ','};
  context.TSE_ZERTIFIKAT_new = "\"NEW\";\"\"";
  std::string vatHeader = "Z_KASSE_ID;A;B;C;D;BON_BRUTTO;BON_NETTO;BON_UST";
  // The Amounts correction leaves a header line alone, while the TseRecord correction still
  // renames a header's column names.
  EXPECT_EQ(Corrected(vatHeader, RecordCorrection::Amounts, context), vatHeader);
  EXPECT_EQ(Corrected("Z_KASSE_ID;TSE_SERIAL_TSE_SIG_ALGO;TSE_PUBLIC_KEY", RecordCorrection::TseRecord, context),
            "Z_KASSE_ID;TSE_SERIAL;TSE_SIG_ALGO;TSE_PUBLIC_KEY");
  // With no correction chosen, the amount-like last field stays as written.
  EXPECT_EQ(Corrected("K1;D;1;7;1;10;x;1.6", RecordCorrection::None, context), "K1;D;1;7;1;10;x;1.6");
  // Only the renaming is counted, at the file it stands in.
  EXPECT_EQ(context.corrections.Of(CorrectionKind::ColumnRenamed).count, 1);
  // Each counted place keeps the text it had before the correction, here the joined column name.
  EXPECT_EQ(context.corrections.Of(CorrectionKind::ColumnRenamed).places.at(0).before, "TSE_SERIAL_TSE_SIG_ALGO");
  EXPECT_EQ(context.corrections.Of(CorrectionKind::AmountsRewritten).count, 0);
}

// Fields 1 to 8 of a tse.csv record, up to the public key.
constexpr const char* kFront = "K1;2026-01-02T22:00:00;1;1;\"S\";\"ecdsa\";\"utcTime\";\"UTF-8\";";
constexpr const char* kKey = "\"QUJD\"";  // length a multiple of four

// Serial S, fields 1 to 8 and the key are fixed, so everything from field 10 on comes from the
// argument.
std::string Record(const std::string& certificateAndRest) { return kFront + std::string(kKey) + ";" + certificateAndRest; }

TEST(TseRecordTest, CertificateIsCarriedOverWhereTheRecordOfTheSameTseHoldsABeginningOfIt) {
  const std::string newCertificate = "\"MIIBCERT\";\"\"";
  // For serial S, field 10 and everything behind it are replaced when that field is empty, missing
  // or a beginning of the new certificate; a different or longer certificate stays, and so does a
  // record without field 10.
  const std::pair<std::string, std::string> cases[] = {
      {Record("\"\";\"\""), Record(newCertificate)},                  // empty quoted
      {Record("\"MIIB\";\"\""), Record(newCertificate)},              // only its beginning
      {Record("\"MIIBCERT\";\"\""), Record(newCertificate)},          // the same
      {Record(";\"\""), Record(newCertificate)},                      // empty field 10
      {Record(""), Record(newCertificate)},                           // ends behind field 9
      {Record("\"OTHER\";\"\""), Record("\"OTHER\";\"\"")},           // a different one stays
      {Record("\"MIIBCERTX\";\"\""), Record("\"MIIBCERTX\";\"\"")},   // longer than the new one
      {"K1;D;1;1;\"S\";\"e\";\"u\";\"U\"", "K1;D;1;1;\"S\";\"e\";\"u\";\"U\""},  // no field 10
      {"", ""},
      // Another TSE keeps its own, however empty; quotes make no difference.
      {"K1;D;1;2;\"T\";\"e\";\"u\";\"U\";\"QUJD\";\"\";\"\"", "K1;D;1;2;\"T\";\"e\";\"u\";\"U\";\"QUJD\";\"\";\"\""},
      {"K1;D;1;1;S;\"e\";\"u\";\"U\";\"QUJD\";\"\";\"\"", "K1;D;1;1;S;\"e\";\"u\";\"U\";\"QUJD\";" + newCertificate},
  };
  for (const auto& [record, expected] : cases) {
    std::string text = record;
    bool changed = CarryOverCertificate(text, newCertificate, "S");
    EXPECT_EQ(text, expected) << record;
    // The result must report exactly whether the text changed, so the case with the same
    // certificate, which gets back identical text, reports false.
    EXPECT_EQ(changed, text != record) << record;
  }
  std::string empty = Record("\"\";\"\"");
  // An empty new certificate carries nothing over, not even onto an empty field.
  EXPECT_FALSE(CarryOverCertificate(empty, "", "S"));
  EXPECT_EQ(empty, Record("\"\";\"\""));
  // SerialOf keeps the quoted semicolon inside its field, so the fifth field is "S""1"; its outer
  // quotes go and the doubled quote becomes one.
  EXPECT_EQ(SerialOf("K1;\"a;b\";1;1;\"S\"\"1\";x"), "S\"1");
}

TEST(TseRecordTest, PublicKeyGetsItsPaddingInsideTheQuotes) {
  // Lengths 85 to 88 cover every remainder of a division by four: 85 needs three = to reach 88, 88
  // needs none.
  const std::pair<size_t, const char*> cases[] = {{85, "==="}, {86, "=="}, {87, "="}, {88, ""}};
  for (auto [length, padding] : cases) {
    std::string key(length, 'k');
    std::string record = std::string(kFront) + "\"" + key + "\";\"C\";\"\"";
    KeyPadding padded = PadPublicKey(record);
    EXPECT_EQ(record, std::string(kFront) + "\"" + key + padding + "\";\"C\";\"\"") << length;
    // The key is returned only when padding was added, and is empty otherwise.
    EXPECT_EQ(padded.key, *padding ? key : "") << length;
  }
  // An unquoted key is padded as it stands (five characters get three =); an empty key, a key
  // broken by a quote, or a record without field 9 stays unchanged.
  const std::pair<std::string, std::string> others[] = {
      {std::string(kFront) + "ABCDE;x", std::string(kFront) + "ABCDE===;x"},  // unquoted
      {std::string(kFront) + "\"\";x", std::string(kFront) + "\"\";x"},        // empty
      {std::string(kFront) + "\"AB\"C\";x", std::string(kFront) + "\"AB\"C\";x"},  // key not in one piece
      {"K1;D", "K1;D"},                                                        // no field 9
  };
  for (const auto& [record, expected] : others) {
    std::string text = record;
    PadPublicKey(text);
    EXPECT_EQ(text, expected) << record;
  }
}

TEST(TseRecordTest, OpeningBoundaryIsRemovedSoARecordKeepsItsOwnCertificate) {
  const std::string begin = "-----BEGIN CERTIFICATE-----";
  const std::string end = "-----END CERTIFICATE-----";
  // The new certificate starts with the begin boundary, which the correction cuts from a record,
  // so a record holding this same certificate stops being a beginning of it and keeps its own.
  const std::string newCertificate = "\"" + begin + "MIIB" + end + "\";\"\"";
  MergeContext context;
  context.TSE_ZERTIFIKAT_new = newCertificate;
  context.TSE_SERIAL_new = "S";
  // The boundary is removed in any letter case and wherever it is found, so with six leading
  // dashes the first dash stays behind.
  const std::pair<std::string, std::string> cases[] = {
      // The same certificate, but no longer a beginning of the new one.
      {Record("\"" + begin + "MIIB" + end + "\";\"\""), Record("\"MIIB" + end + "\";\"\"")},
      {Record("\"-----begin certificate-----MIIB\";\"\""), Record("\"MIIB\";\"\"")},
      {Record("\"------BEGIN CERTIFICATE-----MIIB\";\"\""), Record("\"-MIIB\";\"\"")},
      {Record("\"\";\"\""), Record(newCertificate)},
  };
  for (const auto& [line, expected] : cases) EXPECT_EQ(Corrected(line, RecordCorrection::TseRecord, context), expected) << line;
  // Where the record keeps its certificate, the boundary's removal is a correction of its own.
  EXPECT_EQ(context.corrections.Of(CorrectionKind::OpeningBoundaryRemoved).count, 3);
  // Only the empty certificate is replaced; the three others keep theirs and are counted as
  // boundary removals instead.
  EXPECT_EQ(context.corrections.Of(CorrectionKind::CertificateCarriedOver).count, 1);
}

}  // namespace
}  // namespace kombiva
