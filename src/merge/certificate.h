#pragma once

#include <string>
#include <string_view>

#include "merge/merge_context.h"

namespace kombiva {

// When the last input's `tseFile` (its tse.csv, unpacked by the run into
// the temp2 folder) exists, sets context.TSE_ZERTIFIKAT_new to the text of
// that file's last record behind its ninth semicolon. Throws InOutError
// naming tse.csv.
void GetLastCertificate(const std::string& tseFile, MergeContext& context);

// All bytes behind the ninth semicolon of a joined record; empty when there
// are fewer.
std::string_view TextBehindNinthSemicolon(std::string_view record);

}  // namespace kombiva
