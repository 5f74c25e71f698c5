#include "app/form/failure_text.h"

#include <string_view>

namespace kombiva {

namespace {

// The message of an amount that can't be read ends so, after the file it
// concerns has been put in front.
constexpr std::string_view kInvalidAmountEnd = " is an invalid float";

bool IsInvalidAmount(std::string_view message) { return message.ends_with(kInvalidAmountEnd); }

std::string Quoted(char separator) { return std::string("„") + separator + "“"; }

std::string SeparatorsLine(NumberFormat format) {
  const std::string thousands = format.thousandsSeparator == '\0'
                                    ? "ohne Tausendertrennzeichen"
                                    : "mit dem Tausendertrennzeichen " + Quoted(format.thousandsSeparator);
  return "Kombiva liest Beträge nach den Regionaleinstellungen mit dem Dezimaltrennzeichen " +
         Quoted(format.decimalSeparator) + " und " + thousands +
         "; die Beträge des Exports müssen dieselben Trennzeichen verwenden.";
}

}  // namespace

std::string FailureText(const std::string& message, NumberFormat format) {
  if (!IsInvalidAmount(message)) return message;
  return message + "\n" + SeparatorsLine(format);
}

}  // namespace kombiva
