#pragma once

#include <string>
#include <string_view>

#include "merge/merge_context.h"

namespace kombiva {

// Unpacks the input `FileName` into the temp2 folder and, when it holds a
// tse.csv, sets context.TSE_ZERTIFIKAT_new to the text of that file's last
// record behind its ninth semicolon. Throws what the unpacking throws, and
// InOutError naming tse.csv.
void GetLastCertificate(const std::string& FileName, MergeContext& context);

// All bytes behind the ninth semicolon of a joined record; empty when there
// are fewer.
std::string_view TextBehindNinthSemicolon(std::string_view record);

}  // namespace kombiva
