#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kombiva {

// What the merge changes in an input's files, kind by kind, and where the
// data don't fit its corrections. The merge counts them
// (merge/correction_log.h); the check weighs and words them
// (check/verdict/corrections_made.h).
enum class CorrectionKind {
  ColumnRenamed,           // a misspelt or fused column name written right
  AmountsRewritten,        // BON_BRUTTO, BON_NETTO and BON_UST written anew with two decimals
  NetAmountDiffers,        // ... BON_NETTO moved by more than half a cent
  TseRecordJoined,         // the physical lines of a tse.csv record made one
  TseRecordUnended,        // a tse.csv record still incomplete at its file's end
  OpeningBoundaryRemoved,  // "-----BEGIN CERTIFICATE-----" taken out of a certificate that stays
  CertificateCarriedOver,  // the last input's certificate put in place of a record's own
  PublicKeyPadded,         // "=" added to TSE_PUBLIC_KEY
  HeaderOnlyFileAdded,     // a file that no input carried, with its header line alone
};

inline constexpr int kCorrectionKinds = 9;

// Where a correction was made, and what stood there before and after it,
// shortened to a few dozen bytes. A join's values are the lines it joined
// and 1.
struct CorrectionPlace {
  std::string file;  // the CSV file
  int64_t line = 0;  // from 1, where the record begins; 0 for a file added
  std::string before;
  std::string after;
};

// One kind of correction in one input: how often, with its first places.
struct CorrectionTally {
  int64_t count = 0;
  int64_t physicalLines = 0;      // TseRecordJoined: the lines its records had
  double largestChangeCents = 0;  // AmountsRewritten: of any amount, in cents
  std::vector<CorrectionPlace> places;
};

}  // namespace kombiva
