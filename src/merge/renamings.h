#pragma once

#include <string>
#include <string_view>

namespace kombiva {

// Corrects the register's misspelt and fused column names wherever they
// stand in the line, in any letter case.
void ApplyRenamings(std::string& line);

// Replaces every occurrence of `pattern` (upper case ASCII), found from left
// to right without overlaps and matched without regard to letter case, by
// `replacement` as written.
void ReplaceAllIgnoringCase(std::string& text, std::string_view pattern, std::string_view replacement);

}  // namespace kombiva
