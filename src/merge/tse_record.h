#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "merge/correction_log.h"
#include "merge/merge_context.h"
#include "merge/tse_record_end.h"

namespace kombiva {

// Removes every "-----BEGIN CERTIFICATE-----", in any letter case; true
// when there was one.
bool RemoveOpeningBoundary(std::string& line);

// TSE_SERIAL (field 5, semicolons within quotes left alone) without its
// quotes.
std::string SerialOf(std::string_view record);

// Puts the last input's certificate (fields 10 and 11) in place of the
// record's own when that is empty or a beginning of it, for a record of the
// same TSE (`TSE_SERIAL_new`). An empty certificate or a record without a
// field 10 changes nothing. True when the record changed.
bool CarryOverCertificate(std::string& record, std::string_view TSE_ZERTIFIKAT_new, std::string_view TSE_SERIAL_new);

// The public key in field 9 before and after its padding.
struct KeyPadding {
  std::string key;  // empty: none needed
  std::string padded;
};

// Completes the base64 padding of the public key in field 9.
KeyPadding PadPublicKey(std::string& record);

// The whole correction of a tse.csv record, given its first physical line;
// the record ends as `recordFields` (RecordFieldsOf) says. What it changes
// is counted in `log`.
void CorrectTseRecord(std::string& line, LookaheadLines& importFile, int64_t recordFields, const MergeContext& context,
                      CorrectionLog& log);

}  // namespace kombiva
