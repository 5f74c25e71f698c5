/*
 * Checks GetLastCertificate, which reads a tse.csv and leaves in the context the text of its last
 * record behind the ninth semicolon, counting every semicolon, quoted ones too, with that record's
 * line breaks joined out, and also the record's serial. ValueFor seeds the context, opens the
 * given bytes as a LineFile held in memory and returns what the call left. A table of record
 * shapes checks the value taken, one record checks the serial, and a second test shows that an
 * over-long joined record throws LineTooLong naming its file and line.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/error.h"
#include "merge/certificate.h"

namespace kombiva {
namespace {

const std::string kHeader = "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;TSE_ID;TSE_SERIAL;TSE_SIG_ALGO;TSE_ZEITFORMAT;"
                            "TSE_PD_ENCODING;TSE_PUBLIC_KEY;TSE_ZERTIFIKAT_I;TSE_ZERTIFIKAT_II\r\n";
// Fields 1 to 9, each closed by its semicolon, so whatever a case appends is exactly the part that
// GetLastCertificate takes.
const std::string kFront = "K1;2026-01-02;1;1;\"S\";\"ecdsa\";\"utcTime\";\"UTF-8\";\"QUJD\";";

// The run hands over the last input's tse.csv, held in memory or in temp2.
class CertificateTest : public ::testing::Test {
 protected:
  std::string ValueFor(const std::string& tse) {
    // Seeded with a marker, so a case expecting the empty text proves the call overwrote the field
    // and did not just leave it.
    context.TSE_ZERTIFIKAT_new = "OLD";
    LineFile tseFile;
    tseFile.OpenRead("tse.csv", tse);
    GetLastCertificate(tseFile, context);
    return context.TSE_ZERTIFIKAT_new;
  }

  MergeContext context;
};

TEST_F(CertificateTest, TakesTheLastRecordBehindItsNinthSemicolonAndItsSerial) {
  struct Case {
    const char* name;
    std::string tse;
    std::string value;
  } cases[] = {
      {"one record over five lines",
       kHeader + kFront + "\"-----BEGIN CERTIFICATE-----\r\nMIIB\nQUJD\rRUZH\r\n-----END CERTIFICATE-----\";\"\"\r\n",
       "\"-----BEGIN CERTIFICATE-----MIIBQUJDRUZH-----END CERTIFICATE-----\";\"\""},
      {"two records: the second counts",
       kHeader + kFront + "\"FIRST\r\nONE\";\"\"\r\n" + kFront + "\"SECOND\r\nONE\";\"\"\r\n",
       "\"SECONDONE\";\"\""},
      {"header only", kHeader, ""},
      {"empty file", "", ""},
      {"an empty last line is the last record", kHeader + kFront + "\"C\";\"\"\r\n\r\n", ""},
      // Records of other writers end where the next begins (see tse_record_end.h).
      {"no record-end mark, but complete", kHeader + kFront + "\"A\";\"x\"\r\n" + kFront + "\"B\";\"\"\r\n",
       "\"B\";\"\""},
      {"no record-end mark and a line break outside quotes",
       kHeader + kFront + "\"A\";\"x\"\r\nmore\r\n" + kFront + "\"B\";\"x\"\r\n", "\"B\";\"x\""},
      {"last record without the mark",
       kHeader + kFront + "\"A\";\"\"\r\n" + kFront + "\"B\r\nC\r\n", "\"BC"},
      {"every semicolon counts, quoted ones too",
       kHeader + "K1;\"a;b\";1;1;\"S\";\"e\";\"u\";\"U\";\"KEY\";\"C\";\"\"\r\n", "\"KEY\";\"C\";\"\""},
      {"ninth semicolon is the last byte", kHeader + kFront, ""},
      {"fewer than nine semicolons", kHeader + "K1;D;1\r\n", ""},
      {"last line without line end", kHeader + kFront + "\"C\";\"\"", "\"C\";\"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ValueFor(c.tse), c.value);
  }
  // The serial is the fifth field of the last record, T2 here, without its quotes; the first
  // record's S must not remain.
  ValueFor(kHeader + kFront + "\"A\";\"\"\r\nK1;D;2;2;\"T2\";\"e\";\"u\";\"U\";\"K\";\"B\";\"\"\r\n");
  EXPECT_EQ(context.TSE_SERIAL_new, "T2");
}

// The certificate is joined like any record, and so is held whole.
TEST_F(CertificateTest, ARecordLongerThanTheLimitFailsNamingItsLine) {
  std::string lines;
  // Seventeen lines of one MiB each, all continuing the unended record B, take the joined record
  // past the 16 MiB limit.
  for (int i = 0; i < 17; ++i) lines += std::string(1 << 20, 'c') + "\r\n";
  try {
    ValueFor(kHeader + kFront + "\"A\";\"\"\r\n" + kFront + "\"B\r\n" + lines);
    ADD_FAILURE() << "no failure";
  } catch (const LineTooLong& failure) {
    EXPECT_STREQ(failure.what(), "line longer than 16 MiB");
    EXPECT_EQ(failure.subject().file, "tse.csv");
    EXPECT_EQ(failure.subject().line, 3);
  }
}

}  // namespace
}  // namespace kombiva
