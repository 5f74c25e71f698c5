/*
 * Proposes the save dialog's output name from an input path: its bare file name after the last
 * slash or backslash, cut to eight bytes at the start of a UTF-8 character.
 */
#include "app/form/proposed_name.h"

namespace kombiva {

namespace {

constexpr size_t kProposedNameBytes = 8;

bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

std::string_view BareFileName(std::string_view path) {
  size_t separator = path.find_last_of("/\\");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

}  // namespace

std::string ProposedOutputName(std::string_view inputPath) {
  std::string_view name = BareFileName(inputPath);
  if (name.size() <= kProposedNameBytes) return std::string(name);
  // A character that straddles byte 8 is dropped whole: in "Kassenbü…", ü fills bytes 7 and 8, so
  // name[8] is a continuation byte and the cut moves back to 7, giving "Kassenb".
  size_t cut = kProposedNameBytes;
  while (cut > 0 && IsContinuationByte(name[cut])) --cut;
  return std::string(name.substr(0, cut));
}

}  // namespace kombiva
