#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "check/rules.h"

namespace kombiva {
namespace {

using check::AllRules;
using check::Rule;
using check::RuleFor;
using check::RuleId;
using check::Severity;

// Each RuleId has its row, found by RuleFor; a name (for scripts) is a
// rule's, and the rows that share it are its cases, each at another
// severity, so that the JSON's "rule" and "severity" tell a row.
TEST(RuleTableTest, EveryIdHasOneRowAndTheCasesOfARuleDifferInSeverity) {
  std::set<RuleId> ids;
  std::map<std::string_view, std::set<Severity>> severitiesByName;
  for (const Rule& rule : AllRules()) {
    SCOPED_TRACE(std::string(rule.name));
    EXPECT_TRUE(ids.insert(rule.id).second);
    EXPECT_EQ(&RuleFor(rule.id), &rule);
    EXPECT_TRUE(severitiesByName[rule.name].insert(rule.severity).second);
    EXPECT_FALSE(rule.title.empty());
    EXPECT_EQ(rule.name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-"), std::string_view::npos);
  }
  EXPECT_EQ(ids.size(), static_cast<size_t>(RuleId::OtherEntryShadowed) + 1);
}

// What an auditor does with a finding: errors where the import fails or
// the total file is wrong for its period (closings missing, doubled or
// numbered twice, an input's records twice); warnings where records may be
// missing or the auditor will ask; notes where it explains itself.
TEST(RuleTableTest, SeveritiesFollowWhatTheAuditorDoesWithAFinding) {
  const struct {
    RuleId id;
    std::string_view name;
    Severity severity;
  } cases[] = {
      {RuleId::ClosingGap, "closing-gap", Severity::Error},
      {RuleId::ClosingDoubled, "closing-doubled", Severity::Error},
      {RuleId::ClosingNumberReused, "closing-number-reused", Severity::Error},
      {RuleId::InputTwice, "input-twice", Severity::Error},
      {RuleId::MaxLength, "max-length", Severity::Warning},
      {RuleId::WholeCertificate, "max-length", Severity::Note},
      {RuleId::FileLeftOut, "file-left-out", Severity::Note},
      {RuleId::ExportFileLeftOut, "file-left-out", Severity::Warning},
      {RuleId::EntryReplaced, "entry-replaced", Severity::Note},
      {RuleId::ExportFileReplaced, "entry-replaced", Severity::Warning},
      {RuleId::DataAfterEnd, "data-after-end", Severity::Note},
      {RuleId::ArchiveAfterEnd, "data-after-end", Severity::Warning},
      {RuleId::EntryShadowed, "entry-shadowed", Severity::Error},
      {RuleId::OtherEntryShadowed, "entry-shadowed", Severity::Note},
      {RuleId::TableMissing, "table-missing", Severity::Warning},
      {RuleId::CoreTableMissing, "table-missing", Severity::Error},
      {RuleId::NulByte, "nul-byte", Severity::Error},
      {RuleId::AmountRange, "amount-range", Severity::Error},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RuleFor(c.id).name, c.name);
    EXPECT_EQ(RuleFor(c.id).severity, c.severity) << c.name;
  }
  // The certificate habit and each correction the merge makes explain
  // themselves in one sentence; no other row needs one.
  for (const Rule& rule : AllRules()) {
    bool correction = rule.id >= RuleId::ColumnRenamed && rule.id <= RuleId::HeaderFileAdded;
    bool explained = rule.id == RuleId::WholeCertificate || (correction && rule.severity == Severity::Note);
    EXPECT_EQ(rule.cause.empty(), !explained) << rule.name;
  }
}

}  // namespace
}  // namespace kombiva
