#pragma once

#include <string>
#include <string_view>

#include "merge/line_file.h"
#include "merge/merge_context.h"

namespace kombiva {

// Sets context.TSE_ZERTIFIKAT_new to the text of the last record of the
// last input's tse.csv behind its ninth semicolon, and context.
// TSE_SERIAL_new to that record's TSE_SERIAL. Records end as the merge
// ends them (tse_record_end.h). Throws InOutError naming tse.csv,
// LineTooLong.
void GetLastCertificate(LineFile& tseFile, MergeContext& context);

// All bytes behind the ninth semicolon of a joined record; empty when there
// are fewer.
std::string_view TextBehindNinthSemicolon(std::string_view record);

}  // namespace kombiva
