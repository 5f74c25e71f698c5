/*
 * Tests the reading, writing and correcting of amounts. ReadAmount accepts only plain decimal
 * numbers in the given format. HundredthsText and TwoDecimalText write two decimals by two
 * different roundings. CorrectAmounts rewrites fields 6 to 8 (gross, net, VAT) of a semicolon
 * line, recomputing net as gross minus VAT, and logs the rewritten records and the net amounts
 * that didn't fit. It throws ConversionError for an amount that is no number, and
 * UnexpectedSeparators where the line's separators seem to be the cause.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "merge/amount_correction.h"
#include "merge/amount_reading.h"
#include "merge/amount_writing.h"
#include "merge/errors.h"

namespace kombiva {
namespace {

// The decimal separator comes first, the thousands separator second; a format with '\0' second
// still reads "1,5" but rejects "1,5,0".
constexpr NumberFormat kPoint{'.', ','};
constexpr NumberFormat kComma{',', '.'};

// Line number 2 only feeds the log, which is dropped.
std::string Corrected(std::string line, NumberFormat format = kPoint) {
  CorrectionLog log;
  CorrectAmounts(line, format, log, 2);
  return line;
}

// Any other exception propagates and fails the test.
std::string ConversionMessage(std::string line, NumberFormat format = kPoint) {
  CorrectionLog log;
  try {
    CorrectAmounts(line, format, log, 2);
  } catch (const ConversionError& error) {
    return error.what();
  }
  return "no ConversionError";
}

TEST(AmountReadingTest, ReadsDecimalNumbersOnly) {
  struct Case {
    const char* text;
    NumberFormat format;
    std::optional<double> value;
  } cases[] = {
      {"12.5", kPoint, 12.5},
      {" \t12.5\r ", kPoint, 12.5},
      {"+1e2", kPoint, 100},
      {"-3.25E-1", kPoint, -0.325},
      {"1.", kPoint, 1},
      {".5", kPoint, 0.5},
      {"0.1", kPoint, 0.1},
      {"12,34", kComma, 12.34},
      {"12.34", kComma, std::nullopt},
      {"1.234,56", kComma, std::nullopt},
      {"1,234.56", kPoint, std::nullopt},
      {"1,5", NumberFormat{',', '\0'}, 1.5},
      {"1,5,0", NumberFormat{',', '\0'}, std::nullopt},
      {"1.2.3", kPoint, std::nullopt},
      {"", kPoint, std::nullopt},
      {" ", kPoint, std::nullopt},
      {"-", kPoint, std::nullopt},
      {".", kPoint, std::nullopt},
      {"1e", kPoint, std::nullopt},
      {"- 1", kPoint, std::nullopt},
      {"1 000", kPoint, std::nullopt},
      {"inf", kPoint, std::nullopt},
      {"nan", kPoint, std::nullopt},
      {"0x10", kPoint, std::nullopt},
      {"\"10\"", kPoint, std::nullopt},
      {"1e400", kPoint, std::nullopt},
  };
  // Blanks around the number are trimmed, but thousands separators, inner blanks, quotes, hex,
  // inf, nan and values beyond double range such as 1e400 all give no value.
  for (const Case& c : cases) EXPECT_EQ(ReadAmount(c.text, c.format), c.value) << '"' << c.text << '"';
}

TEST(AmountWritingTest, HundredthsDivideByTheDoubleAboveOneHundredthTiesToEven) {
  const std::pair<double, const char*> cases[] = {
      {10, "10.00"},       {2.675, "2.67"},   {0.125, "0.12"},  {0.135, "0.13"},
      {15.9664, "15.97"},  {-5.995, "-5.99"}, {-0.955, "-0.95"}, {0, "0.00"},
      {-0.001, "0.00"},    {0.005, "0.00"},   {0.015, "0.01"},  {1234567.891, "1234567.89"},
  };
  // Rounds half to even on the stored value: 0.125 is exact and gives 0.12, while 2.675 is stored
  // just below and gives 2.67. Results that round to zero lose their minus sign, and 1e17 has no
  // text.
  for (auto [value, text] : cases) EXPECT_EQ(HundredthsText(value, '.'), text) << value;
  EXPECT_EQ(HundredthsText(-12.5, ','), "-12,50");
  EXPECT_EQ(HundredthsText(1e17, '.'), std::nullopt);
}

TEST(AmountWritingTest, TwoDecimalsRoundTheSeventeenDigitString) {
  const std::pair<double, const char*> cases[] = {
      {2.675 - 0, "2.68"},             // 26749999999999998
      {741.949 - 724.124, "17.82"},    // 17824999999999932
      {1.234999 - 0, "1.24"},          // 1234999 after the carry
      {0.125 - 0.02, "0.11"},          // 105 after the carry
      {0.1 - 0.3, "-0.20"},
      {1.5 - 1.5, "0.00"},
      {10 - 1.6, "8.40"},
      {100 - 15.9664, "84.03"},
      {-5.995 - -0.955, "-5.04"},
      {-0.004, "0.00"},
      {0.005, "0.01"},
      {999.995, "1000.00"},
      {1e20, "100000000000000000000.00"},
      {5e-324, "0.00"},
  };
  // Rounds the 17-digit string one digit at a time from its end, half away from zero, so
  // 2.6749999999999998 carries through its nines to 2.675 and then to 2.68.
  for (auto [value, text] : cases) EXPECT_EQ(TwoDecimalText(value, '.'), text) << value;
  EXPECT_EQ(TwoDecimalText(0.125 - 0.02, ','), "0,11");
}

TEST(AmountCorrectionTest, RewritesGrossNetAndVatWithTwoDecimals) {
  const std::pair<const char*, const char*> cases[] = {
      {"K1;D;1;7;1;10;8.4;1.6", "K1;D;1;7;1;10.00;8.40;1.60"},
      {"K1;D;1;7;1;10.5;8.82;1.68", "K1;D;1;7;1;10.50;8.82;1.68"},
      {"K1;D;1;7;1;11.9000;10.0000;1.9000", "K1;D;1;7;1;11.90;10.00;1.90"},
      {"K1;D;1;7;1;0.125;0.105;0.02", "K1;D;1;7;1;0.12;0.11;0.02"},
      {"K1;D;1;7;1;100;84.03;15.9664", "K1;D;1;7;1;100.00;84.03;15.97"},
      {"K1;D;1;7;1;-5.995;-5.04;-0.955", "K1;D;1;7;1;-5.99;-5.04;-0.95"},
      // Field 7 is not read, field 3 stays, fields behind the eighth stay.
      {"K1;D;10;7;2;10;not read;1.6;\"x;y\";", "K1;D;10;7;2;10.00;8.40;1.60;\"x;y\";"},
      {"K1;D;1;7;1; 10 ;;\t1.6", "K1;D;1;7;1;10.00;8.40;1.60"},
  };
  // Gross and VAT are written by hundredths; net is unrounded gross minus VAT written by two
  // decimals. So 0.125;…;0.02 gives 0.12 and 0.02, but net 0.105 gives 0.11. Field 7 is replaced
  // whatever it held, blanks around amounts go, and fields after the eighth stay byte for byte.
  for (auto [line, expected] : cases) EXPECT_EQ(Corrected(line), expected) << line;
}

TEST(AmountCorrectionTest, DecimalCommaReadsAndWritesCommas) {
  // Net "0" becomes 12.34 − 1.97 = 10.37, written with a comma.
  EXPECT_EQ(Corrected("K1;D;1;7;1;12,34;0;1,97", kComma), "K1;D;1;7;1;12,34;10,37;1,97");
}

// A record is counted where its amounts change, with the largest change;
// a net amount more than half a cent from gross minus VAT, or no number,
// is counted on its own: it didn't fit them.
TEST(AmountCorrectionTest, CountsRewrittenRecordsAndNetAmountsThatDidntFit) {
  const struct {
    const char* amounts;
    bool rewritten;
    double largestCents;
    const char* netDiffers;  // the net amount written, where it is counted
  } cases[] = {
      {"10.00;8.40;1.60", false, 0, nullptr},
      {"11.9000;10.0000;1.9000", true, 0, nullptr},
      {"6.38655;5.36685;1.0197", true, 0.345, nullptr},   // five decimals, as the index allows
      {"0.125;0.105;0.02", true, 0.5, nullptr},           // half a cent is rounding
      {"6.65;6.21;0.4350", true, 1, nullptr},             // half a cent off, rounded the other way
      {"6.65;6.20;0.4350", true, 2, "6.22"},
      {"10;8.41;1.6", true, 1, "8.40"},
      {"10;not read;1.6", true, 0, "8.40"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amounts);
    CorrectionLog log;
    log.StartFile("transactions_vat.csv");
    std::string line = std::string("K1;D;1;7;1;") + c.amounts + ";x";
    // The place records line number 5. For 6.38655;5.36685;1.0197, gross moves 0.345 cents to
    // 6.39, VAT 0.03 cents to 1.02 and net 0.315 cents to 5.37, so the largest change is 0.345.
    CorrectAmounts(line, kPoint, log, 5);
    const CorrectionTally& rewritten = log.Of(CorrectionKind::AmountsRewritten);
    // An unchanged record logs nothing, so the rest is checked only for rewritten ones.
    ASSERT_EQ(rewritten.count, c.rewritten ? 1 : 0);
    if (!c.rewritten) continue;
    EXPECT_NEAR(rewritten.largestChangeCents, c.largestCents, 1e-6);
    const CorrectionPlace& place = rewritten.places.at(0);
    EXPECT_EQ(place.file, "transactions_vat.csv");
    EXPECT_EQ(place.line, 5);
    EXPECT_EQ(place.before, c.amounts);
    EXPECT_EQ("K1;D;1;7;1;" + place.after + ";x", line);
    const CorrectionTally& net = log.Of(CorrectionKind::NetAmountDiffers);
    // Net is counted when the written net is more than half a cent from gross minus VAT. Against
    // 6.215, a net of 6.20 (1.5 cents off) is counted and 6.21 (0.5 off) is not. An unreadable net
    // is counted too and adds no change.
    ASSERT_EQ(net.count, c.netDiffers ? 1 : 0);
    if (c.netDiffers) {
      EXPECT_EQ(net.places.at(0).after, c.netDiffers);
    }
  }
}

// Where the line's separators seem the cause, the failure says which it
// seems to use, behind the text of an amount that is no number.
TEST(AmountCorrectionTest, SeparatorsThatDontFitAreAFailureOfTheirOwn) {
  const char* inUse = "; Kombiva reads fields divided by \";\", the decimal separator \",\" and the thousands separator \".\")";
  const struct {
    const char* line;
    std::string message;
  } cases[] = {
      {"K1|D|1|7|1|6.38655|5.36685|1.0197",
       "\"\" is an invalid float (the line seems to use the field separator \"|\" and the decimal separator \".\"" +
           std::string(inUse)},
      {"\"K1\"\t\"D\"\t1\t7\t1\t10,5\t8,4\t2,1",
       "\"\" is an invalid float (the line seems to use the field separator TAB and the decimal separator \",\"" +
           std::string(inUse)},
      {"K1;D;1;7;1;12.34;0;1,97",
       "\"12.34\" is an invalid float (the line seems to use the decimal separator \".\"" + std::string(inUse)},
      {"K1;D;1;7;1;1.234,56;0;1,97",
       "\"1.234,56\" is an invalid float (the line seems to use the decimal separator \",\" and the thousands "
       "separator \".\"" + std::string(inUse)},
  };
  for (const auto& c : cases) {
    CorrectionLog log;
    std::string line = c.line;
    try {
      // With kComma, a line divided by "|" or TAB is one field, so field 6 is empty and the
      // message begins with "\"\"". The guessed separators follow that usual invalid-float text.
      CorrectAmounts(line, kComma, log, 2);
      ADD_FAILURE() << "no failure: " << c.line;
    } catch (const UnexpectedSeparators& failure) {
      EXPECT_EQ(failure.what(), c.message);
      EXPECT_EQ(failure.kind(), FailureKind::SeparatorsDiffer);
    }
  }
}

TEST(AmountCorrectionTest, AnAmountThatIsNoNumberIsNamedInTheError) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "\"\" is an invalid float"},
      {"K1;D;1;7;1;10;8.4", "\"\" is an invalid float"},
      {"K1;D;1;7;1;zehn;8.4;eins", "\"zehn\" is an invalid float"},
      {"K1;D;1;7;1;10;8.4;eins ", "\"eins \" is an invalid float"},
      {"z_kasse_id;Z_ERSTELLUNG;Z_NR;BON_ID;UST_SCHLUESSEL;BON_BRUTTO;BON_NETTO;BON_UST",
       "\"BON_BRUTTO\" is an invalid float"},
      {"K1;D;1;7;1;1e300;0;0", "\"1e300\" is an invalid float"},
  };
  // Missing fields read as empty, the blank in "eins " stays in the message, a header line fails
  // at its first amount field, and the huge 1e300 is named like any text.
  for (auto [line, message] : cases) EXPECT_EQ(ConversionMessage(line), message) << line;
}

}  // namespace
}  // namespace kombiva
