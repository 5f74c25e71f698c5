#include "merge/amount_correction.h"

#include <array>
#include <string_view>

#include "merge/amount_reading.h"
#include "merge/amount_writing.h"
#include "merge/errors.h"
#include "merge/line_fields.h"

namespace kombiva {
namespace {

constexpr int kGrossField = 6;  // BON_BRUTTO
constexpr int kVatField = 8;    // BON_UST, the last field read

struct Amount {
  double value;
  std::string hundredths;
};

// An amount too large to count in hundredths can't be written either.
Amount ReadField(std::string_view line, FieldSpan field, NumberFormat format) {
  std::string_view text = line.substr(field.begin, field.end - field.begin);
  std::optional<double> value = ReadAmount(text, format);
  std::optional<std::string> hundredths;
  if (value) hundredths = HundredthsText(*value, format.decimalSeparator);
  if (!hundredths) throw ConversionError(std::string(text));
  return {*value, std::move(*hundredths)};
}

}  // namespace

void CorrectAmounts(std::string& line, NumberFormat format) {
  std::array<FieldSpan, kVatField> fields;
  SplitFields(line, fields);
  FieldSpan grossField = fields[kGrossField - 1];
  FieldSpan vatField = fields[kVatField - 1];
  Amount gross = ReadField(line, grossField, format);
  Amount vat = ReadField(line, vatField, format);
  // The net amount comes from the values as read, not from their rounded forms.
  std::string net = TwoDecimalText(gross.value - vat.value, format.decimalSeparator);
  std::string corrected = line.substr(0, grossField.begin);
  corrected.append(gross.hundredths).append(1, ';').append(net).append(1, ';').append(vat.hundredths);
  corrected.append(line, vatField.end);
  line = std::move(corrected);
}

}  // namespace kombiva
