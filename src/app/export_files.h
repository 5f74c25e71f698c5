#pragma once

#include <array>
#include <string_view>

namespace kombiva {

// The CSV files that the run hands to the merge, in their order, each with
// the number of its header flag. locations.csv and location.csv feed one
// result file and so share a flag.
struct ExportFile {
  std::string_view name;
  int headerFlag;  // 1 to 20
};

constexpr int kHeaderFlagCount = 20;

constexpr std::array<ExportFile, 21> kExportFiles{{
    {"businesscases.csv", 1},     {"cash_per_currency.csv", 2}, {"cashpointclosing.csv", 3},
    {"cashregister.csv", 4},      {"datapayment.csv", 5},       {"lines.csv", 6},
    {"lines_vat.csv", 7},         {"locations.csv", 8},         {"location.csv", 8},
    {"pa.csv", 9},                {"payment.csv", 10},          {"slaves.csv", 11},
    {"transactions.csv", 12},     {"transactions_tse.csv", 13}, {"transactions_vat.csv", 14},
    {"tse.csv", 15},              {"vat.csv", 16},              {"allocation_groups.csv", 17},
    {"itemamounts.csv", 18},      {"subitems.csv", 19},         {"references.csv", 20},
}};

}  // namespace kombiva
