#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "merge/amount_correction.h"
#include "merge/amount_reading.h"
#include "merge/amount_writing.h"
#include "merge/errors.h"

namespace kombiva {
namespace {

constexpr NumberFormat kPoint{'.', ','};
constexpr NumberFormat kComma{',', '.'};

std::string Corrected(std::string line, NumberFormat format = kPoint) {
  CorrectAmounts(line, format);
  return line;
}

std::string ConversionMessage(std::string line, NumberFormat format = kPoint) {
  try {
    CorrectAmounts(line, format);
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
  for (const Case& c : cases) EXPECT_EQ(ReadAmount(c.text, c.format), c.value) << '"' << c.text << '"';
}

TEST(AmountWritingTest, HundredthsDivideByTheDoubleAboveOneHundredthTiesToEven) {
  const std::pair<double, const char*> cases[] = {
      {10, "10.00"},       {2.675, "2.67"},   {0.125, "0.12"},  {0.135, "0.13"},
      {15.9664, "15.97"},  {-5.995, "-5.99"}, {-0.955, "-0.95"}, {0, "0.00"},
      {-0.001, "0.00"},    {0.005, "0.00"},   {0.015, "0.01"},  {1234567.891, "1234567.89"},
  };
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
  for (auto [line, expected] : cases) EXPECT_EQ(Corrected(line), expected) << line;
}

TEST(AmountCorrectionTest, DecimalCommaReadsAndWritesCommas) {
  EXPECT_EQ(Corrected("K1;D;1;7;1;12,34;0;1,97", kComma), "K1;D;1;7;1;12,34;10,37;1,97");
  EXPECT_EQ(ConversionMessage("K1;D;1;7;1;12.34;0;1,97", kComma), "\"12.34\" is an invalid float");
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
  for (auto [line, message] : cases) EXPECT_EQ(ConversionMessage(line), message) << line;
}

}  // namespace
}  // namespace kombiva
