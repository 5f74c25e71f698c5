#include "app/form/failure_text.h"

#include "app/failure_message.h"
#include "app/form/failure_headline.h"
#include "base/error.h"
#include "check/verdict/german_text.h"

namespace kombiva {

namespace {

bool IsInvalidAmount(const std::exception& failure) {
  const auto* error = dynamic_cast<const Error*>(&failure);
  return error && error->kind() == FailureKind::AmountNotANumber;
}

std::string SeparatorsLine(NumberFormat format) {
  const std::string thousands = format.thousandsSeparator == '\0'
                                    ? "ohne Tausendertrennzeichen"
                                    : "mit dem Tausendertrennzeichen " +
                                          check::Quoted(std::string(1, format.thousandsSeparator));
  return "Kombiva liest Beträge nach den Regionaleinstellungen mit dem Dezimaltrennzeichen " +
         check::Quoted(std::string(1, format.decimalSeparator)) + " und " + thousands +
         "; die Beträge des Exports müssen dieselben Trennzeichen verwenden.";
}

}  // namespace

std::string FailureText(const std::exception& failure, NumberFormat format) {
  std::string text = FailureHeadline(failure) + "\n\n" + FailureMessage(failure);
  if (!IsInvalidAmount(failure)) return text;
  return text + "\n" + SeparatorsLine(format);
}

std::string CheckFailureText(const std::exception& failure) {
  return FailureHeadline(failure) +
         "\n\nDie Gesamtdatei wurde erstellt, aber ihr Prüfbericht konnte nicht geschrieben werden:\n" +
         FailureMessage(failure);
}

}  // namespace kombiva
