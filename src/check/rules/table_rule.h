#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check/findings.h"
#include "check/rules/closing.h"
#include "check/tables/table_record.h"

namespace kombiva::check {

// The fields of one record that a rule reads, in the order it named their
// columns: record.Text(0) is the first column named.
class Record {
 public:
  Record(const TableRecord& record, std::span<const size_t> columns) : record_(record), columns_(columns) {}

  std::string_view File() const { return record_.Table().url; }
  int64_t Line() const { return record_.LineNumber(); }

  // The value, a doubled encapsulator read as one.
  std::string_view Text(size_t read) const { return record_.Text(columns_[read]); }
  // The value as written, inside its encapsulators.
  std::string_view Written(size_t read) const { return record_.Fields()[columns_[read]].inner; }
  bool Empty(size_t read) const { return Written(read).empty(); }
  // In hundred-thousandths; nullopt for what isn't an amount.
  std::optional<int64_t> Amount(size_t read) const { return record_.Amount(columns_[read]); }
  // Digits alone; nullopt for anything else.
  std::optional<int64_t> WholeNumber(size_t read) const { return record_.WholeNumber(columns_[read]); }
  // The column's number in the table, from 1.
  int ColumnNumber(size_t read) const { return static_cast<int>(columns_[read] + 1); }
  Place PlaceOf(size_t read) const { return {File(), Line(), ColumnNumber(read)}; }

  // A finding at the column: "<column name><separator><what>".
  Finding FindingAt(RuleId rule, size_t read, std::string_view what, std::string_view separator = " ") const;

 private:
  const TableRecord& record_;
  std::span<const size_t> columns_;
};

// A finding at a column of the record: "<column name><separator><what>".
Finding ColumnFinding(const TableRecord& record, RuleId rule, size_t column, std::string_view what,
                      std::string_view separator = " ");

// A rule that reads records of the total file's tables. It says in its
// constructor which tables and columns it reads (Read, ReadWithClosing);
// the check finds those columns in each table once and hands the rule
// every record of them, with just its fields. A rule with something to say
// once all tables are read says it in Finish.
//
// A rule lives in a file of its own in this folder, registered by
// KOMBIVA_TABLE_RULE; its id, severity and title stand in the rule table
// (check/rules.h). Nothing else needs to know of it.
class TableRule {
 public:
  // Stands for every table that has the columns and that no other reading
  // of the rule names.
  static constexpr std::string_view kEveryTable = "*";

  struct Reading {
    std::string_view table;
    std::vector<std::string_view> columns;
    // One of the two: for every record, or for the records whose closing
    // is known (none of Z_KASSE_ID, Z_ERSTELLUNG, Z_NR is empty), with it.
    std::function<void(const Record&)> check;
    std::function<void(const Record&, Closing&)> checkWithClosing;
  };

  explicit TableRule(Findings& findings) : findings_(findings) {}
  virtual ~TableRule() = default;
  TableRule(const TableRule&) = delete;
  TableRule& operator=(const TableRule&) = delete;

  const std::vector<Reading>& Readings() const { return readings_; }
  // A table has been read to its end (every table, read or not by the rule).
  virtual void EndTable(std::string_view /*file*/) {}
  // Every table is read; `closings` in file order.
  virtual void Finish(std::span<Closing* const> /*closings*/) {}

 protected:
  void Read(std::string_view table, std::vector<std::string_view> columns, std::function<void(const Record&)> check);
  void ReadWithClosing(std::string_view table, std::vector<std::string_view> columns,
                       std::function<void(const Record&, Closing&)> check);

  Findings& findings_;

 private:
  std::vector<Reading> readings_;
};

// A rule's reading of one table, with where its columns are there.
struct ReadingBinding {
  const TableRule::Reading* reading;
  std::vector<size_t> columns;
};

// The rule's readings of the table whose columns the table has, in the
// rule's order.
std::vector<ReadingBinding> Bind(const TableRule& rule, const IndexTable& table);

using TableRuleMaker = std::unique_ptr<TableRule> (*)(Findings&);

// Registers a rule, a class with a constructor taking Findings&. Written
// at the start of a line behind the class, in namespace kombiva::check
// outside any unnamed namespace; the build finds it there and lists it.
#define KOMBIVA_TABLE_RULE(Rule) \
  std::unique_ptr<TableRule> MakeTableRule_##Rule(Findings& findings) { return std::make_unique<Rule>(findings); }

}  // namespace kombiva::check
