#pragma once

#include <optional>
#include <string>

namespace kombiva::test {

struct Validation {
  bool valid = false;
  std::string problems;  // xmllint's findings, empty when valid
};

// Validates `document` in `folder` with xmllint against the DTD that its
// DOCTYPE names. The GDPdU DTD's content model for Media is not deterministic,
// and xmllint says so on every validation; that concerns the DTD, not the
// document, so it is not counted as a problem.
Validation ValidateWithXmllint(const std::string& folder, const std::string& document);

// The published index.xml and GDPdU DTD in the neighbouring shared folder,
// if it is there; ends in a separator.
std::optional<std::string> ReferenceFolder();

}  // namespace kombiva::test
