#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "check/check_summary.h"
#include "check/findings.h"

namespace kombiva::check {

// The checks across tables and records, which need to remember something of
// every closing: one small entry per closing (Z_KASSE_ID, Z_NR), and the
// receipt ids of the closing being read. Tables may come in any order; the
// findings that depend on all of them come from Finish.
class ClosingLedger {
 public:
  explicit ClosingLedger(Findings& findings) : findings_(findings) {}

  // A record of cashpointclosing.csv.
  struct ClosingRow {
    std::string_view registerId;
    std::string_view created;  // Z_ERSTELLUNG
    std::string_view number;   // Z_NR as written
    std::optional<int64_t> payments;      // Z_SE_ZAHLUNGEN, when it is a number
    std::optional<int64_t> cashPayments;  // Z_SE_BARZAHLUNGEN
    int64_t line = 0;
  };
  void AddClosing(const ClosingRow& row);

  // A record of any other table; `file` outlives the ledger.
  void AddReference(std::string_view registerId, std::string_view number, std::string_view file, int64_t line);
  // A record of payment.csv; nullopt: an amount that can't be summed.
  void AddPayment(std::string_view registerId, std::string_view number, bool cash, std::optional<int64_t> amount);
  // A record of transactions.csv.
  struct Receipt {
    std::string_view registerId;
    std::string_view created;
    std::string_view number;
    std::string_view receiptId;  // BON_ID
    std::optional<int64_t> gross;  // UMS_BRUTTO
    int64_t line = 0;
    int column = 0;  // of BON_ID
  };
  void AddReceipt(const Receipt& receipt);

  void Finish();
  CheckSummary Summary() const;

 private:
  struct Closing {
    std::string registerId;
    std::string number;
    std::optional<int64_t> numberValue;
    std::string created;  // of the first row
    int64_t line = 0;     // of the first row in cashpointclosing.csv; 0: none yet
    int64_t rows = 0;
    bool sumsKnown = true;
    int64_t declaredPayments = 0, declaredCash = 0;
    int64_t payments = 0, cash = 0;
    std::string_view referenceFile;  // the first record of another table
    int64_t referenceLine = 0;
    int64_t references = 0;
    int64_t receiptDoubles = 0;
    std::vector<Finding> receiptDoublePlaces;  // the first few
  };
  struct RegisterTotals {
    int64_t receipts = 0;
    int64_t gross = 0;
    std::optional<int64_t> lastNumber;  // of the closing rows so far, in file order
  };

  Closing& ClosingFor(std::string_view registerId, std::string_view number);
  void CheckPaymentSums(const Closing& closing);
  void ReportUnknownClosing(const Closing& closing);
  void ReportReceiptDoubles(const Closing& closing);
  void ReportGaps();
  std::vector<const Closing*> ClosingsInFileOrder() const;

  Findings& findings_;
  std::unordered_map<std::string, Closing> closings_;
  std::map<std::string, RegisterTotals> registers_;
  std::string firstDate_, lastDate_;
  // The last closing looked up: records come grouped by closing.
  std::string lastKey_;
  Closing* lastClosing_ = nullptr;
  // The closing whose receipts are being read, and their ids.
  std::string receiptClosing_;
  std::unordered_set<std::string> receiptIds_;
};

}  // namespace kombiva::check
