/*
 * Builds the German texts for a job that failed: the error box, the status line, and the box for a
 * failed check of a finished total file. FailureBox and FailureStatus both start with
 * InputFailures. When every failure behind the caught exception lies in one of the job's inputs,
 * they name those inputs together. Otherwise they fall back to the single headline of
 * FailureHeadline. The box details always hold the English messages from FailureMessages or
 * FailureMessage.
 */
#include "app/form/failure_text.h"

#include <algorithm>
#include <vector>

#include "app/failure_message.h"
#include "app/form/failure_headline.h"
#include "base/error.h"
#include "check/verdict/german_text.h"
#include "merge/errors.h"
#include "platform/file_system.h"

namespace kombiva {

namespace {

// Cap on headlines in an input box: with 7 failing inputs, 5 are named and "… und 2 weitere."
// follows.
constexpr size_t kInputsNamed = 5;
constexpr char kNoTotalFile[] = "Keine Gesamtdatei erstellt";

// A tab has no visible glyph, so it is named by word; any other character is quoted as a
// one-character string.
std::string Quoted(char separator) { return separator == '\t' ? "Tabulator" : check::Quoted(std::string(1, separator)); }

// "mit dem Dezimaltrennzeichen „,“ und dem Tausendertrennzeichen „.“"
std::string AmountSeparators(NumberFormat format) {
  // A '\0' thousands separator, or one equal to the decimal separator, reads as none: ',' with ','
  // gives "ohne Tausendertrennzeichen".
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
  // Only a field separator other than ';' is named; a '\0' decimal or thousands separator is left
  // out.
  if (seen.field != ';') parts.push_back("das Feldtrennzeichen " + Quoted(seen.field));
  if (seen.decimal != '\0') parts.push_back("das Dezimaltrennzeichen " + Quoted(seen.decimal));
  if (seen.thousands != '\0') parts.push_back("das Tausendertrennzeichen " + Quoted(seen.thousands));
  return "Die Zeile scheint " + check::Listed(parts) + " zu verwenden; Kombiva liest Felder, die wie in der index.xml "
         "durch „;“ getrennt sind, und Beträge nach den Regionaleinstellungen " + AmountSeparators(failure.inUse()) + ".";
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  // A newline goes only between lines; an empty list gives an empty string.
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

// Every failure that the caught one stands for lies in one of the inputs;
// a data file of the program's that can't be read is no export to make
// again.
std::vector<const Error*> InputFailures(const std::exception& caught, const std::vector<std::string>& inputs) {
  const auto isInput = [&inputs](const std::string& file) {
    return std::any_of(inputs.begin(), inputs.end(),
                       [&](const std::string& input) { return platform::SameName(input, file); });
  };
  std::vector<const Error*> failures = FailuresIn(caught);
  // Holds only for a non-empty list where each failure is an input failure whose file matches a
  // job input under platform::SameName. Otherwise the result is empty and the caller uses the
  // general box.
  bool all = !failures.empty() && std::all_of(failures.begin(), failures.end(), [&](const Error* failure) {
    return IsInputFailure(*failure) && isInput(failure->subject().file);
  });
  return all ? failures : std::vector<const Error*>{};
}

ErrorBox InputFailuresBox(const std::vector<const Error*>& failures, const std::exception& caught) {
  std::vector<std::string> headlines;
  for (size_t i = 0; i < failures.size() && i < kInputsNamed; ++i) headlines.push_back(FailureHeadline(*failures[i]));
  if (failures.size() > kInputsNamed) headlines.push_back("… und " + std::to_string(failures.size() - kInputsNamed) + " weitere.");
  // The count covers all failures, named or not, so the advice is worded for the full number.
  const auto count = static_cast<int64_t>(failures.size());
  return {Lines(headlines) + "\n\nEs wurde keine Gesamtdatei erstellt. " + check::Counted(count, check::words::kExportAgain),
          Lines(FailureMessages(caught)), ""};
}

}  // namespace

ErrorBox FailureBox(const std::exception& failure, NumberFormat format, const std::vector<std::string>& inputs) {
  // The input box takes precedence over any kind-specific line below.
  if (std::vector<const Error*> failed = InputFailures(failure, inputs); !failed.empty()) {
    return InputFailuresBox(failed, failure);
  }
  std::string text = FailureHeadline(failure);
  const auto* error = dynamic_cast<const Error*>(&failure);
  // The type test comes before the kind test, so an UnexpectedSeparators gets the seen-separators
  // line. Only AmountNotANumber gets the plain line about the regional separators.
  if (const auto* separators = dynamic_cast<const UnexpectedSeparators*>(&failure)) {
    text += "\n" + SeenSeparatorsLine(*separators);
  } else if (error && error->kind() == FailureKind::AmountNotANumber) {
    text += "\n" + SeparatorsLine(format);
  }
  return {text, Lines(FailureMessages(failure)), ""};
}

std::string FailureStatus(const std::exception& failure, const std::vector<std::string>& jobInputs) {
  const std::vector<const Error*> inputs = InputFailures(failure, jobInputs);
  // Without input failures the status line carries the failure's short headline.
  if (inputs.empty()) return std::string(kNoTotalFile) + ": " + FailureHeadline(failure, HeadlineFor::StatusLine);
  const auto damaged = std::count_if(inputs.begin(), inputs.end(), [](const Error* input) {
    return input->kind() == FailureKind::InputDamaged;
  });
  // Every input failure that isn't InputDamaged counts as unreadable. With 3 inputs and 1 damaged,
  // 2 are unreadable, worded to follow the damaged count.
  const auto unreadable = static_cast<int64_t>(inputs.size()) - damaged;
  std::vector<std::string> parts;
  if (damaged > 0) parts.push_back(check::Counted(damaged, check::words::kInputsDamaged));
  if (unreadable > 0) {
    parts.push_back(check::Counted(unreadable, damaged > 0 ? check::words::kUnreadableBehindDamaged
                                                            : check::words::kInputsUnreadable));
  }
  return std::string(kNoTotalFile) + ": " + check::Listed(parts) + ".";
}

ErrorBox CheckFailureBox(const std::exception& failure) {
  return {FailureHeadline(failure) +
              "\n\nDie Gesamtdatei wurde erstellt, aber ihr Prüfbericht konnte nicht geschrieben werden.",
          FailureMessage(failure), ""};
}

}  // namespace kombiva
