#pragma once

#include <string>
#include <string_view>

namespace kombiva::check {

// A value quoted in a finding's text: „…“, valid UTF-8 (other bytes as
// U+FFFD), cut after 40 bytes.
std::string Excerpt(std::string_view value);

}  // namespace kombiva::check
