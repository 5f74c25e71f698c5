/*
 * Guesses why an amount of a semicolon-separated record could not be read, and words that guess
 * for a message. SeparatorsThatDiffer first finds the field separator that splits the line into at
 * least eight fields. It then takes the decimal and thousands separators from the first amount
 * that shows any. It reports them only when they differ from the expected format. The two
 * SeparatorsText overloads word the seen separators and the expected ones.
 */
#include "merge/separators_seen.h"

#include <array>
#include <vector>

namespace kombiva {
namespace {

// A separator counts only if it splits the line into at least this many fields.
constexpr int kAmountFields = 8;  // up to BON_UST
constexpr std::array<char, 3> kOtherFieldSeparators{'|', '\t', ','};

// The fields of `line` divided by `separator` outside quotes.
std::vector<std::string_view> FieldsOf(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  bool inQuotes = false;
  size_t begin = 0;
  // The loop runs one step past the end so that the last field is pushed too; a quote only toggles
  // the state, so a separator inside quotes ends no field.
  for (size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && line[i] == '"') {
      inQuotes = !inQuotes;
    } else if (i == line.size() || (line[i] == separator && !inQuotes)) {
      fields.push_back(line.substr(begin, i - begin));
      begin = i + 1;
    }
  }
  return fields;
}

// The separator that divides the line into the fields of a record, where
// ";" doesn't.
char FieldSeparatorOf(std::string_view line) {
  char found = ';';
  size_t most = FieldsOf(line, ';').size();
  // ";" wins whenever it gives enough fields; another separator must give enough fields and
  // strictly more than any before it, so on a tie the earlier of '|', TAB and ',' stays.
  if (most >= kAmountFields) return found;
  for (char separator : kOtherFieldSeparators) {
    size_t fields = FieldsOf(line, separator).size();
    if (fields >= kAmountFields && fields > most) {
      found = separator;
      most = fields;
    }
  }
  return found;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal and thousands separators of an amount written with digits,
// "." and "," ("1.234,56", "6.38655"); nothing for any other text. A lone
// separator counts as the decimal one.
std::optional<SeparatorsSeen> AmountSeparators(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '"')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '"')) text.remove_suffix(1);
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  // After trimming spaces, quotes and one sign, the text must begin and end with a digit, so
  // "1.234," or "abc" give nothing.
  if (text.empty() || !IsDigit(text.front()) || !IsDigit(text.back())) return std::nullopt;
  SeparatorsSeen seen;
  size_t last = text.find_last_of(".,");
  // Without "." or "," the result carries no separator, and the caller passes over it.
  if (last == std::string_view::npos) return seen;
  for (char c : text) {
    if (!IsDigit(c) && c != '.' && c != ',') return std::nullopt;
  }
  char separator = text[last];
  char other = separator == '.' ? ',' : '.';
  // A last separator that also occurs earlier is a thousands separator: "1.234.567" gives
  // thousands '.', "1.234,56" gives decimal ',' and thousands '.', and "6.38655" gives decimal '.'
  // only.
  if (text.find(separator) != last) {
    seen.thousands = separator;  // "1.234.567"
  } else {
    seen.decimal = separator;
    if (text.find(other) != std::string_view::npos) seen.thousands = other;
  }
  return seen;
}

bool Differ(const SeparatorsSeen& seen, NumberFormat format) {
  // Any field separator but ";" or any thousands separator differs, while a decimal separator
  // differs only when one was seen and it is unlike the format's.
  return seen.field != ';' || (seen.decimal != '\0' && seen.decimal != format.decimalSeparator) ||
         seen.thousands != '\0';
}

// A tab is written as TAB, and any other character is written in double quotes.
std::string Quoted(char c) { return c == '\t' ? "TAB" : "\"" + std::string(1, c) + "\""; }

// "a", "a and b", "a, b and c"
std::string Listed(const std::vector<std::string>& parts) {
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) {
    // " and " goes before the last part and ", " before the others, so three parts give "a, b and
    // c".
    if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
    text += parts[i];
  }
  return text;
}

}  // namespace

// Where ";" divides the line, the failing amount alone tells; otherwise the
// amounts as the other separator divides them.
std::optional<SeparatorsSeen> SeparatorsThatDiffer(std::string_view line, std::string_view text, NumberFormat format) {
  SeparatorsSeen seen;
  seen.field = FieldSeparatorOf(line);
  std::vector<std::string_view> amounts{text};
  // With ";" only the failing amount is looked at; any other field separator was chosen for giving
  // at least eight fields, so fields[5] and fields[7] exist.
  if (seen.field != ';') {
    std::vector<std::string_view> fields = FieldsOf(line, seen.field);
    amounts = {fields[5], fields[7]};
  }
  for (std::string_view amount : amounts) {
    std::optional<SeparatorsSeen> inAmount = AmountSeparators(amount);
    // An amount that is no number, or shows no separator, tells nothing; the first amount that
    // shows one decides.
    if (!inAmount || (inAmount->decimal == '\0' && inAmount->thousands == '\0')) continue;
    seen.decimal = inAmount->decimal;
    seen.thousands = inAmount->thousands;
    break;
  }
  if (!Differ(seen, format)) return std::nullopt;
  return seen;
}

std::string SeparatorsText(const SeparatorsSeen& seen) {
  std::vector<std::string> parts;
  if (seen.field != ';') parts.push_back("the field separator " + Quoted(seen.field));
  if (seen.decimal != '\0') parts.push_back("the decimal separator " + Quoted(seen.decimal));
  if (seen.thousands != '\0') parts.push_back("the thousands separator " + Quoted(seen.thousands));
  return Listed(parts);
}

std::string SeparatorsText(NumberFormat format) {
  // A thousands separator that is '\0' or equal to the decimal one is worded as none.
  std::string thousands = format.thousandsSeparator == '\0' || format.thousandsSeparator == format.decimalSeparator
                              ? "no thousands separator"
                              : "the thousands separator " + Quoted(format.thousandsSeparator);
  return "fields divided by \";\", the decimal separator " + Quoted(format.decimalSeparator) + " and " + thousands;
}

}  // namespace kombiva
