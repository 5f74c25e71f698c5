#include "merge/amount_correction.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include "merge/amount_reading.h"
#include "merge/amount_writing.h"
#include "merge/errors.h"
#include "merge/line_fields.h"

namespace kombiva {
namespace {

constexpr int kGrossField = 6;  // BON_BRUTTO
constexpr int kNetField = 7;    // BON_NETTO, written anew and read only to tell the change
constexpr int kVatField = 8;    // BON_UST, the last field read
// A net amount further than half a cent from gross minus VAT didn't fit
// them. One just half a cent off did, as far as cents go: the register
// rounds a VAT of four decimals up where the recomputation rounds the
// other way (6,65; 6,21; 0,4350 becomes 6,65; 6,22; 0,43).
constexpr double kHalfCent = 0.5;
constexpr double kSlack = 1e-6;  // in cents: what the doubles' difference may miss

struct Amount {
  double value;
  std::string hundredths;
};

std::string_view TextOf(std::string_view line, FieldSpan field) {
  return line.substr(field.begin, field.end - field.begin);
}

// An amount too large to count in hundredths can't be written either.
Amount ReadField(std::string_view line, FieldSpan field, NumberFormat format) {
  std::string_view text = TextOf(line, field);
  std::optional<double> value = ReadAmount(text, format);
  std::optional<std::string> hundredths;
  if (value) hundredths = HundredthsText(*value, format.decimalSeparator);
  if (!hundredths) ThrowUnreadableAmount(line, std::string(text), format);
  return {*value, std::move(*hundredths)};
}

// |written - read| in cents; what is written is always readable.
double ChangeInCents(double read, const std::string& written, NumberFormat format) {
  return std::fabs(ReadAmount(written, format).value_or(read) - read) * 100;
}

}  // namespace

void CorrectAmounts(std::string& line, NumberFormat format, CorrectionLog& log, int64_t lineNumber) {
  std::array<FieldSpan, kVatField> fields;
  SplitFields(line, fields);
  FieldSpan grossField = fields[kGrossField - 1];
  FieldSpan vatField = fields[kVatField - 1];
  Amount gross = ReadField(line, grossField, format);
  Amount vat = ReadField(line, vatField, format);
  // The net amount comes from the values as read, not from their rounded forms.
  std::string net = TwoDecimalText(gross.value - vat.value, format.decimalSeparator);
  std::string amounts = gross.hundredths + ';' + net + ';' + vat.hundredths;
  size_t length = vatField.end - grossField.begin;
  std::string_view asRead = std::string_view(line).substr(grossField.begin, length);
  if (asRead == amounts) return;  // written with two decimals already, as most records are
  std::string_view netAsRead = TextOf(line, fields[kNetField - 1]);
  std::optional<double> netRead = ReadAmount(netAsRead, format);
  CorrectionTally& tally = log.Count(CorrectionKind::AmountsRewritten, lineNumber, asRead, amounts);
  tally.largestChangeCents = std::max({tally.largestChangeCents, ChangeInCents(gross.value, gross.hundredths, format),
                                       ChangeInCents(vat.value, vat.hundredths, format),
                                       netRead ? ChangeInCents(*netRead, net, format) : 0.0});
  if (!netRead || std::fabs(*netRead - (gross.value - vat.value)) * 100 > kHalfCent + kSlack) {
    log.Count(CorrectionKind::NetAmountDiffers, lineNumber, netAsRead, net);
  }
  line.replace(grossField.begin, length, amounts);
}

}  // namespace kombiva
