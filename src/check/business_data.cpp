/*
 * Collects master data from cashpointclosing.csv or cashregister.csv one line at a time. The first
 * non-empty line is read as the header, which fixes where each wanted column sits. Every later
 * line becomes one Business or CashRegisterData, added only if no equal one is already stored.
 */
#include "check/business_data.h"

#include <algorithm>

#include "check/tables/csv_fields.h"

namespace kombiva::check {
namespace {

const std::vector<std::string_view> kBusinessColumns = {"NAME", "STRASSE", "PLZ", "ORT", "STNR", "USTID"};
const std::vector<std::string_view> kRegisterColumns = {"Z_KASSE_ID", "KASSE_BRAND", "KASSE_MODELL",
                                                        "KASSE_SERIENNR"};

template <typename Item>
void AddOnce(std::vector<Item>& items, Item item) {
  if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(std::move(item));
}

}  // namespace

bool BusinessDataCollector::Reads(std::string_view url) {
  return url == "cashpointclosing.csv" || url == "cashregister.csv";
}

BusinessDataCollector::BusinessDataCollector(std::string_view url, BusinessData& data)
    : registers_(url == "cashregister.csv"), data_(data) {}

void BusinessDataCollector::Line(std::string_view line, LineEnd, bool tooLong) {
  // Empty lines are skipped before the header too, so a leading blank line never becomes the
  // header.
  if (tooLong || line.empty()) return;
  std::vector<CsvField> fields;
  SplitRecord(line, ';', '"', fields);
  const std::vector<std::string_view>& wanted = registers_ ? kRegisterColumns : kBusinessColumns;
  if (!headerRead_) {
    headerRead_ = true;
    for (std::string_view name : wanted) {
      auto found = std::find_if(fields.begin(), fields.end(), [&](const CsvField& field) { return field.inner == name; });
      // -1 marks a wanted column that the header lacks; its value then reads as empty.
      columns_.push_back(found == fields.end() ? -1 : static_cast<int>(found - fields.begin()));
    }
    return;
  }
  std::vector<std::string> values;
  for (int column : columns_) {
    // A short record gives empty strings for the fields it lacks, so values always has one entry
    // per wanted column and the indexes below stay in range.
    values.push_back(column >= 0 && static_cast<size_t>(column) < fields.size()
                         ? fields[static_cast<size_t>(column)].Value('"')
                         : std::string());
  }
  if (registers_) {
    AddOnce(data_.registers, CashRegisterData{values[0], values[1], values[2], values[3]});
  } else {
    AddOnce(data_.businesses, Business{values[0], values[1], values[2], values[3], values[4], values[5]});
  }
}

}  // namespace kombiva::check
