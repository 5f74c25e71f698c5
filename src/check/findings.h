#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "check/provenance.h"
#include "check/rules.h"

namespace kombiva::check {

// One place where a rule fired.
struct Finding {
  RuleId rule;
  std::string file;  // the table's CSV file, the total file or an input
  int64_t line = 0;  // 1 is the header line; 0 when no line applies
  int column = 0;    // from 1; 0 when no column applies
  std::string text;  // German
  // The closing the finding concerns, where it concerns one.
  std::optional<ClosingKeyText> closing = std::nullopt;
};

// Collects findings by rule (a row of the rule table, which gives their
// severity): each once, with its count and its first places, so that a
// rule firing a million times costs no more memory than one firing a
// hundred times.
class Findings {
 public:
  static constexpr size_t kPlacesPerRule = 100;

  struct Group {
    RuleId rule;
    Severity severity;  // the rule's
    int64_t count = 0;
    std::vector<Finding> places;  // the first kPlacesPerRule
  };

  void Add(Finding finding);
  // Counts `count` more findings of the rule without their places.
  void AddUnlisted(RuleId rule, int64_t count);
  // Adds the other's groups (counts and places) to these.
  void Add(const Findings& other);

  // Ordered by severity, then as AllRules() lists the rules.
  std::vector<const Group*> Groups() const;
  int64_t Count(Severity severity) const;
  // How many groups (kinds of findings) have this severity.
  int64_t Kinds(Severity severity) const;
  bool Empty() const { return groups_.empty(); }

 private:
  Group& GroupFor(RuleId rule);
  std::vector<Group> groups_;
};

}  // namespace kombiva::check
