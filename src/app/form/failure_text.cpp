#include "app/form/failure_text.h"

#include <vector>

#include "app/failure_message.h"
#include "app/form/failure_headline.h"
#include "base/error.h"
#include "check/verdict/german_text.h"
#include "merge/errors.h"

namespace kombiva {

namespace {

bool IsInvalidAmount(const std::exception& failure) {
  const auto* error = dynamic_cast<const Error*>(&failure);
  return error && error->kind() == FailureKind::AmountNotANumber;
}

std::string Quoted(char separator) { return separator == '\t' ? "Tabulator" : check::Quoted(std::string(1, separator)); }

// "mit dem Dezimaltrennzeichen „,“ und dem Tausendertrennzeichen „.“"
std::string AmountSeparators(NumberFormat format) {
  const std::string thousands = format.thousandsSeparator == '\0' ||
                                        format.thousandsSeparator == format.decimalSeparator
                                    ? "ohne Tausendertrennzeichen"
                                    : "mit dem Tausendertrennzeichen " + Quoted(format.thousandsSeparator);
  return "mit dem Dezimaltrennzeichen " + Quoted(format.decimalSeparator) + " und " + thousands;
}

std::string SeparatorsLine(NumberFormat format) {
  return "Kombiva liest Beträge nach den Regionaleinstellungen " + AmountSeparators(format) +
         "; die Beträge des Exports müssen dieselben Trennzeichen verwenden.";
}

// What the line seems to use, against what Kombiva reads with.
std::string SeenSeparatorsLine(const UnexpectedSeparators& failure) {
  const SeparatorsSeen& seen = failure.seen();
  std::vector<std::string> parts;
  if (seen.field != ';') parts.push_back("das Feldtrennzeichen " + Quoted(seen.field));
  if (seen.decimal != '\0') parts.push_back("das Dezimaltrennzeichen " + Quoted(seen.decimal));
  if (seen.thousands != '\0') parts.push_back("das Tausendertrennzeichen " + Quoted(seen.thousands));
  return "Die Zeile scheint " + check::Listed(parts) + " zu verwenden; Kombiva liest Felder, die wie in der index.xml "
         "durch „;“ getrennt sind, und Beträge nach den Regionaleinstellungen " + AmountSeparators(failure.inUse()) + ".";
}

}  // namespace

std::string FailureText(const std::exception& failure, NumberFormat format) {
  std::string text = FailureHeadline(failure) + "\n\n" + FailureMessage(failure);
  if (const auto* separators = dynamic_cast<const UnexpectedSeparators*>(&failure)) {
    return text + "\n" + SeenSeparatorsLine(*separators);
  }
  if (!IsInvalidAmount(failure)) return text;
  return text + "\n" + SeparatorsLine(format);
}

std::string CheckFailureText(const std::exception& failure) {
  return FailureHeadline(failure) +
         "\n\nDie Gesamtdatei wurde erstellt, aber ihr Prüfbericht konnte nicht geschrieben werden:\n" +
         FailureMessage(failure);
}

}  // namespace kombiva
