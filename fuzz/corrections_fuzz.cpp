// The corrections of transactions_vat.csv and of tse.csv with the join of
// its records, as the merge applies them line by line, and the renamings
// of a line in pieces. The first byte picks the file, the separators and
// the size of the pieces; the rest are the file's lines.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "memory_line_source.h"
#include "merge/corrections.h"
#include "merge/errors.h"
#include "merge/renamings.h"

namespace {

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + 1) {
    parts.emplace_back(text.substr(start, at - start));
  }
  parts.emplace_back(text.substr(start));
  return parts;
}

// Only the amounts of fields 6 to 8 may change.
void CheckAmountRecord(const std::string& before, const std::string& after) {
  std::vector<std::string> in = Split(before, ';'), out = Split(after, ';');
  FUZZ_CHECK(in.size() == out.size());
  for (size_t i = 0; i < in.size(); ++i) {
    if (i < 5 || i > 7) FUZZ_CHECK(in[i] == out[i]);
  }
}

// A line too long to hold is renamed in pieces: the same line comes out,
// wherever the pieces are cut.
void CheckRenamingsInPieces(const std::string& line, const std::string& renamed, size_t pieceSize) {
  kombiva::RenamingsInPieces renamings;
  std::string whole, done;
  for (size_t at = 0; at < line.size(); at += pieceSize + 1) {
    renamings.Take(std::string_view(line).substr(at, pieceSize + 1), done);
    whole += done;
  }
  renamings.Finish(done);
  FUZZ_CHECK(whole + done == renamed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  bool tse = data[0] & 1;
  kombiva::MergeContext context;
  context.numberFormat = data[0] & 2 ? kombiva::NumberFormat{'.', ','} : kombiva::NumberFormat{',', '.'};
  if (data[0] & 4) context.numberFormat.thousandsSeparator = '\0';
  if (data[0] & 8) context.TSE_ZERTIFIKAT_new = "\"-----BEGIN CERTIFICATE-----MIIB-----END CERTIFICATE-----\";\"\"";
  kombiva::fuzz::MemoryLineSource lines(Split(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), '\n'));
  auto correction = tse ? kombiva::RecordCorrection::TseRecord : kombiva::RecordCorrection::Amounts;
  kombiva::FileCorrections corrections(correction, "file.csv", lines, context);
  std::string line;
  while (!corrections.Lines().AtEnd()) {
    corrections.Lines().ReadLine(line);
    std::string renamed = line;
    kombiva::ApplyRenamings(renamed);
    CheckRenamingsInPieces(line, renamed, data[0] >> 4);
    try {
      corrections.Correct(line);
    } catch (const kombiva::ConversionError&) {
      return 0;  // an amount that is no number ends the run with a message
    } catch (const kombiva::UnexpectedSeparators&) {
      return 0;
    }
    if (!tse && !kombiva::IsHeaderLine(renamed)) CheckAmountRecord(renamed, line);
  }
  return 0;
}
