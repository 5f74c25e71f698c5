#pragma once

#include <string>
#include <string_view>

namespace kombiva {

class LineSource;

// A physical line of tse.csv that ends with these four bytes ends a record:
// the certificate's closing quote, ";" and the empty quoted last field.
constexpr std::string_view kRecordEnd = "\";\"\"";

bool EndsRecord(std::string_view physicalLine);

// Appends the record's further physical lines to `record`, without line
// ends, up to the one that ends it or the end of the file. A record longer
// than kLineLimitBytes throws LineTooLong naming the line it begins on.
void JoinRecord(std::string& record, LineSource& importFile);

// Removes every "-----BEGIN CERTIFICATE-----", in any letter case.
void RemoveOpeningBoundary(std::string& line);

// Puts the last input's certificate (fields 10 and 11) in place of the
// record's own when that is empty or a beginning of it. An empty
// certificate or a record without a field 10 changes nothing.
void CarryOverCertificate(std::string& record, std::string_view TSE_ZERTIFIKAT_new);

// Completes the base64 padding of the public key in field 9.
void PadPublicKey(std::string& record);

// The whole correction of a tse.csv record, given its first physical line.
void CorrectTseRecord(std::string& line, LineSource& importFile, std::string_view TSE_ZERTIFIKAT_new);

}  // namespace kombiva
