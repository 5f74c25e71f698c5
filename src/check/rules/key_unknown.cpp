// key-unknown: every UST_SCHLUESSEL that a closing's records use has its
// row in the closing's vat.csv, every TSE_ID of transactions_tse.csv its
// row in tse.csv of the same register.

#include <algorithm>
#include <map>
#include <set>

#include "check/rules/table_rule.h"

namespace kombiva::check {
namespace {

class KeyUnknown final : public TableRule {
 public:
  explicit KeyUnknown(Findings& findings) : TableRule(findings) {
    ReadWithClosing("vat.csv", {"UST_SCHLUESSEL"}, [this](const Record& vat, Closing& closing) {
      if (auto key = vat.WholeNumber(0); key && *key > 0) Declare(keys_[closing].vatKeys, *key);
    });
    ReadWithClosing("tse.csv", {"TSE_ID"}, [this](const Record& tse, Closing& closing) {
      if (auto id = tse.WholeNumber(0)) Declare(keys_[closing].tseIds, *id);
    });
    for (std::string_view column : {"UST_SCHLUESSEL", "ZI_UST_SCHLUESSEL"}) {
      ReadWithClosing(kEveryTable, {column}, [this](const Record& record, Closing& closing) {
        if (auto key = record.WholeNumber(0); key && *key > 0) Use(keys_[closing].vatKeysUsed, *key, record.PlaceOf(0));
      });
    }
    ReadWithClosing(kEveryTable, {"TSE_ID"}, [this](const Record& record, Closing& closing) {
      if (auto id = record.WholeNumber(0)) Use(keys_[closing].tseIdsUsed, *id, record.PlaceOf(0));
    });
  }

  void EndTable(std::string_view file) override {
    vatRead_ = vatRead_ || file == "vat.csv";
    tseRead_ = tseRead_ || file == "tse.csv";
  }

  void Finish(std::span<Closing* const> closings) override {
    std::map<std::string, std::set<int64_t>> tseIds;  // by register
    for (const Closing* closing : closings) {
      const std::vector<int64_t>& ids = keys_.At(*closing).tseIds;
      tseIds[closing->registerId].insert(ids.begin(), ids.end());
    }
    for (const Closing* closing : closings) {
      if (closing->rows == 0) continue;  // closing-unknown says it
      if (vatRead_) ReportVatKeys(*closing);
      if (tseRead_) ReportTseIds(*closing, tseIds[closing->registerId]);
    }
  }

 private:
  // A key that records use, with where it was used first.
  struct KeyUse {
    int64_t key = 0;
    Place first;
  };
  struct Keys {
    std::vector<KeyUse> vatKeysUsed, tseIdsUsed;
    std::vector<int64_t> vatKeys, tseIds;  // of vat.csv and tse.csv
  };

  static void Declare(std::vector<int64_t>& declared, int64_t key) {
    if (std::find(declared.begin(), declared.end(), key) == declared.end()) declared.push_back(key);
  }

  // Keeps the key's first use.
  static void Use(std::vector<KeyUse>& used, int64_t key, const Place& place) {
    for (const KeyUse& use : used) {
      if (use.key == key) return;
    }
    used.push_back({key, place});
  }

  void ReportVatKeys(const Closing& closing) {
    const Keys& keys = keys_.At(closing);
    for (const KeyUse& use : keys.vatKeysUsed) {
      if (std::find(keys.vatKeys.begin(), keys.vatKeys.end(), use.key) != keys.vatKeys.end()) continue;
      findings_.Add(About(closing, {RuleId::KeyUnknown, std::string(use.first.file), use.first.line, use.first.column,
                                    "UST_SCHLUESSEL " + std::to_string(use.key) + " ohne Zeile in vat.csv, " +
                                        ClosingName(closing)}));
    }
  }

  void ReportTseIds(const Closing& closing, const std::set<int64_t>& declared) {
    for (const KeyUse& use : keys_.At(closing).tseIdsUsed) {
      if (declared.count(use.key) > 0) continue;
      findings_.Add({RuleId::KeyUnknown, std::string(use.first.file), use.first.line, use.first.column,
                     "TSE_ID " + std::to_string(use.key) + " ohne Zeile in tse.csv der Kasse " + closing.registerId});
    }
  }

  PerClosing<Keys> keys_;
  bool vatRead_ = false, tseRead_ = false;
};

}  // namespace

KOMBIVA_TABLE_RULE(KeyUnknown)

}  // namespace kombiva::check
