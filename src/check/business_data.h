#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "check/tables/line_splitter.h"

namespace kombiva::check {

// Whose the total file is, as its master data say: the business of
// cashpointclosing.csv and the registers of cashregister.csv.
struct Business {
  std::string name, street, postcode, city, taxNumber, vatId;  // NAME, STRASSE, PLZ, ORT, STNR, USTID
  bool operator==(const Business&) const = default;
};

struct CashRegisterData {
  std::string registerId, brand, model, serialNumber;  // Z_KASSE_ID, KASSE_BRAND, KASSE_MODELL, KASSE_SERIENNR
  bool operator==(const CashRegisterData&) const = default;
};

// Each different one once, in the order the total file first names it.
struct BusinessData {
  std::vector<Business> businesses;
  std::vector<CashRegisterData> registers;
};

// Reads cashpointclosing.csv or cashregister.csv of a total file, fed piece
// by piece as the TAR entry is read, and adds what it names to `data`. The
// columns are found by the header line's names; a line too long to be a
// record of these is passed over.
class BusinessDataCollector : private LineSink {
 public:
  // Whether the table `url` names the business or its registers.
  static bool Reads(std::string_view url);

  BusinessDataCollector(std::string_view url, BusinessData& data);
  void Consume(std::string_view bytes) { lines_.Consume(bytes); }
  // The end of the file: a last line without its line end.
  void Finish() { lines_.Finish(); }

 private:
  void Line(std::string_view line, LineEnd end, bool tooLong) override;

  bool registers_;
  BusinessData& data_;
  LineSplitter lines_{*this};
  bool headerRead_ = false;
  std::vector<int> columns_;  // of the fields wanted, in the order of the structs' members; -1: missing
};

}  // namespace kombiva::check
