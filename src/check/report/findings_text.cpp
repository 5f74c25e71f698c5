/*
 * Turns findings and verdict into plain text for a terminal and JSON for scripts. The text path
 * sends every string taken from the checked files through TerminalText, which writes control
 * characters and invalid UTF-8 as \xNN. The JSON path sends strings through JsonString, which
 * repairs UTF-8 with ValidUtf8 and escapes quotes, backslashes and control bytes. Both walk
 * findings.Groups() in its order and list each group's stored places; the text adds a "… und N
 * weitere" line where the count exceeds them. The JSON is concatenated by hand, with JsonLines
 * giving the fixed indentation.
 */
#include "check/report/findings_text.h"

#include <algorithm>
#include <charconv>

#include "check/tables/csv_fields.h"
#include "check/verdict/german_text.h"

namespace kombiva::check {
namespace {

// A control character (C0, DEL or C1), which a terminal takes as a command.
bool IsControl(std::string_view character) {
  // C0 and DEL are single bytes, so the lead byte decides. C1 characters U+0080–U+009F are 0xC2
  // followed by 0x80–0x9F in UTF-8, hence the extra check on two-byte sequences.
  auto lead = static_cast<unsigned char>(character[0]);
  return lead < 0x20 || lead == 0x7F ||
         (character.size() == 2 && lead == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0);
}

std::string Escaped(unsigned char byte) {
  constexpr char kHex[] = "0123456789abcdef";
  // Two lowercase hex digits, high nibble first: the byte 0x1B becomes the four characters \x1b.
  return {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
}

// Names and fields of the checked file reach a terminal as text only:
// control characters and bytes that are no valid UTF-8 are written as \xNN,
// so that an entry name can't recolour, move or clear the screen.
std::string TerminalText(std::string_view bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size();) {
    // A length of 0 means no valid sequence starts at i. Then exactly one byte is taken and
    // escaped, so the loop always advances and each invalid byte is shown on its own.
    size_t length = Utf8SequenceLength(bytes, i);
    std::string_view character = bytes.substr(i, std::max<size_t>(length, 1));
    if (length > 0 && !IsControl(character)) {
      text += character;
    } else {
      // Every byte of a control character is escaped, so a two-byte C1 character becomes two
      // groups, such as \xc2\x85.
      for (char byte : character) text += Escaped(static_cast<unsigned char>(byte));
    }
    i += character.size();
  }
  return text;
}

std::string PlaceText(const Finding& place) {
  std::string text = TerminalText(place.file);
  // A line or column of 0 or less is left out, giving "a.csv: text" rather than "a.csv Zeile 0:
  // text".
  if (place.line > 0) text += " Zeile " + std::to_string(place.line);
  if (place.column > 0) text += " Spalte " + std::to_string(place.column);
  return text + ": " + TerminalText(place.text);
}

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  // Works on the text as ValidUtf8 returns it. Multibyte characters pass byte by byte, since their
  // bytes are all 0x80 or above; only the quote, the backslash and bytes below 0x20 need escaping
  // in JSON.
  for (char c : ValidUtf8(text)) {
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      constexpr char kHex[] = "0123456789abcdef";
      json += "\\u00";
      json += kHex[(c >> 4) & 0xF];
      json += kHex[c & 0xF];
    } else {
      json += c;
    }
  }
  return json + "\"";
}

std::string_view StateName(Verdict::State state) {
  switch (state) {
    case Verdict::State::Clean: return "clean";
    case Verdict::State::WarningsOnly: return "warnings";
    case Verdict::State::Problems: break;
  }
  return "problems";
}

std::string_view KindName(ClosingProblem::Kind kind) {
  switch (kind) {
    case ClosingProblem::Kind::Missing: return "missing";
    case ClosingProblem::Kind::Doubled: return "doubled";
    case ClosingProblem::Kind::Reused: break;
  }
  return "reused";
}

// "[a, b]" on one line
template <typename Item, typename ToJson>
std::string JsonList(const std::vector<Item>& items, ToJson toJson) {
  std::string json = "[";
  for (size_t i = 0; i < items.size(); ++i) json += (i > 0 ? ", " : "") + toJson(items[i]);
  return json + "]";
}

template <typename Item, typename ToJson>
std::vector<std::string> Each(const std::vector<Item>& items, ToJson toJson) {
  std::vector<std::string> texts;
  for (const Item& item : items) texts.push_back(toJson(item));
  return texts;
}

// "[" and an item a line
std::string JsonLines(const std::vector<std::string>& items) {
  std::string json = "[";
  for (size_t i = 0; i < items.size(); ++i) json += (i > 0 ? ",\n    " : "\n    ") + items[i];
  // An empty list stays "[]" on one line. Otherwise each item is indented four spaces and the
  // closing bracket two, matching the top-level keys of FindingsAsJson.
  return json + (items.empty() ? "]" : "\n  ]");
}

std::string ClosingProblemJson(const ClosingProblem& problem) {
  std::string json = "{\"kind\": " + JsonString(KindName(problem.kind)) + ", \"register\": " +
                     JsonString(problem.registerId) + ", \"number\": " + JsonString(problem.number);
  // lastNumber is written only for the Missing kind; other kinds omit the key.
  if (problem.kind == ClosingProblem::Kind::Missing) json += ", \"lastNumber\": " + JsonString(problem.lastNumber);
  return json + ", \"count\": " + std::to_string(problem.Count()) + ", \"days\": " +
         JsonList(problem.days, JsonString) + ", \"inputs\": " + JsonList(problem.inputs, JsonString) + "}";
}

// The places' count per input, and what a kind has besides.
std::string CorrectionJson(const CorrectionSummary& summary) {
  std::string json = "{\"rule\": " + JsonString(RuleFor(summary.rule).name) +
                     ", \"count\": " + std::to_string(summary.count);
  if (summary.kind == CorrectionKind::TseRecordJoined) {
    json += ", \"physicalLines\": " + std::to_string(summary.physicalLines);
  }
  if (summary.kind == CorrectionKind::AmountsRewritten) {
    char cents[32];
    // std::to_chars writes the value without any locale. The pointer it returns marks where the
    // text in the buffer ends.
    auto end = std::to_chars(cents, cents + sizeof cents, summary.largestChangeCents).ptr;
    json += ", \"largestChangeCents\": " + std::string(cents, end);
  }
  return json + ", \"inputs\": " + JsonList(summary.inputs, [](const std::pair<std::string, int64_t>& input) {
           return "{\"input\": " + JsonString(input.first) + ", \"count\": " + std::to_string(input.second) + "}";
         }) + "}";
}

}  // namespace

std::string FindingsAsText(const Findings& findings) {
  std::string text;
  for (const Findings::Group* group : findings.Groups()) {
    const Rule& rule = RuleFor(group->rule);
    // Each group gets a header line of severity, the rule name in brackets, the title and the
    // total count. If the rule has a cause, it follows, indented two spaces.
    text += std::string(SeverityGermanName(group->severity)) + " [" + std::string(rule.name) + "] " +
            std::string(rule.title) + ": " + std::to_string(group->count) + "\n";
    if (!rule.cause.empty()) text += "  " + std::string(rule.cause) + "\n";
    for (const Finding& place : group->places) text += "  " + PlaceText(place) + "\n";
    // The count may exceed the stored places; the rest is reported in one line. For example, a
    // count of 120 with 100 places gives "… und 20 weitere". The size is cast to int64_t so that
    // the subtraction stays signed.
    if (auto unlisted = group->count - static_cast<int64_t>(group->places.size()); unlisted > 0) {
      text += "  … und " + std::to_string(unlisted) + " weitere\n";
    }
  }
  return text;
}

std::string FindingsAsJson(const Findings& findings, const Verdict& verdict) {
  // The verdict's fields are written first, in fixed order. The string stops after the "rules" key
  // so that the two arrays built below can be appended.
  std::string json = "{\n  \"state\": " + JsonString(StateName(verdict.state)) +
                     ",\n  \"errors\": " + std::to_string(verdict.errors.places) +
                     ",\n  \"warnings\": " + std::to_string(verdict.warnings.places) +
                     ",\n  \"notes\": " + std::to_string(verdict.notes.places) +
                     ",\n  \"kinds\": {\"errors\": " + std::to_string(verdict.errors.kinds) +
                     ", \"warnings\": " + std::to_string(verdict.warnings.kinds) +
                     ", \"notes\": " + std::to_string(verdict.notes.kinds) + "}" +
                     ",\n  \"closingProblems\": " + JsonList(verdict.closingProblems, ClosingProblemJson) +
                     ",\n  \"inputsChosenTwice\": " + JsonList(verdict.inputsChosenTwice, JsonString) +
                     ",\n  \"corrections\": " + JsonLines(Each(verdict.corrections, CorrectionJson)) +
                     ",\n  \"rules\": ";
  // One pass over the groups fills both arrays: one summary object per rule and one object per
  // listed place. Each object repeats rule and severity through common.
  std::vector<std::string> rules, places;
  for (const Findings::Group* group : findings.Groups()) {
    const Rule& rule = RuleFor(group->rule);
    std::string common = "\"rule\": " + JsonString(rule.name) + ", \"severity\": " +
                         JsonString(SeverityName(group->severity));
    rules.push_back("{" + common + ", \"count\": " + std::to_string(group->count) + "}");
    // The cause goes on every place of the rule, not on the rule object. Rules without a cause
    // omit the key.
    std::string cause = rule.cause.empty() ? "" : ", \"cause\": " + JsonString(rule.cause);
    for (const Finding& place : group->places) {
      places.push_back("{" + common + ", \"file\": " + JsonString(place.file) +
                       ", \"line\": " + std::to_string(place.line) + ", \"column\": " + std::to_string(place.column) +
                       ", \"text\": " + JsonString(place.text) + cause + "}");
    }
  }
  return json + JsonLines(rules) + ",\n  \"findings\": " + JsonLines(places) + "\n}\n";
}

}  // namespace kombiva::check
