#pragma once

#include <string>
#include <string_view>

namespace kombiva {

// The output name the save dialog proposes for a job whose first input is
// `inputPath`: the input's bare file name cut to its first eight bytes, moved
// back to the start of a UTF-8 character rather than splitting one.
std::string ProposedOutputName(std::string_view inputPath);

}  // namespace kombiva
