/*
 * Builds the merge's error objects and their messages. InOutCodeOf first maps operating-system
 * error numbers to I/O codes, and InOutText supplies each code's message, so an InOutError carries
 * both. Unreadable amounts go through ThrowUnreadableAmount, which chooses between a separator
 * error and a plain conversion error.
 */
#include "merge/errors.h"

#include <charconv>

#include "base/line_limit.h"
#include "platform/os_error.h"

namespace kombiva {
namespace {

// "%3.3d": at least three digits, zeros in front.
std::string ThreeDigits(int code) {
  char digits[16];
  auto end = std::to_chars(digits, digits + sizeof digits, code).ptr;
  std::string text(digits, end);
  // Negative codes get no padding: -5 gives "-5", while 7 gives "007".
  if (code >= 0 && text.size() < 3) text.insert(0, 3 - text.size(), '0');
  return text;
}

}  // namespace

InOutError::InOutError(FailureKind kind, int code, const std::string& path)
    : Error(InOutText(code), kind, {path}, ReasonNames::Nothing), code_(code) {}

InOutError::InOutError(int systemError, const std::string& path, platform::Access access)
    : InOutError(platform::FailureKindOf(systemError, access), InOutCodeOf(systemError), path) {}

InOutError InOutError::Misuse(int code, const std::string& path) { return InOutError(FailureKind::Other, code, path); }

int InOutCodeOf(int systemError) {
  namespace win = platform::win;
  switch (systemError) {
    // Sharing violations, non-empty directories and existing files are all reported as access
    // denied, and an over-long name as path not found.
    case win::kSharingViolation:
    case win::kDirNotEmpty:
    case win::kAlreadyExists: return win::kAccessDenied;
    case win::kDiskFull: return io_code::kDiskFull;
    case win::kFilenameTooLong: return win::kPathNotFound;
  }
  // Codes from write-protect through general failure are shifted up by 131; any other code passes
  // unchanged.
  if (systemError >= win::kWriteProtect && systemError <= win::kGeneralFailure) return systemError + 131;
  return systemError;
}

std::string InOutText(int code) {
  switch (code) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "Access denied";
    case 6: return "Invalid file handle";
    case 15: return "Invalid drive specified";
    case io_code::kDiskFull: return "Disk Full";
    case io_code::kFileNotOpen: return "File not open";
    case io_code::kNotOpenForInput: return "File not open for input";
    case io_code::kNotOpenForOutput: return "File not open for output";
  }
  // Any code not listed gets a generic text with the padded code: 18 gives "Unknown Run-Time error
  // : 018".
  return "Unknown Run-Time error : " + ThreeDigits(code);
}

// This ties the fixed "16 MiB" in the message to kLineLimitBytes, so changing the limit stops the
// build until the text is changed too.
static_assert(kLineLimitBytes == size_t{16} << 20, "the message names the limit");

LineTooLong LineLongerThanLimit(const std::string& file, int64_t line) {
  return LineTooLong("line longer than 16 MiB", {file, "", line}, ReasonNames::Nothing);
}

ConversionError::ConversionError(const std::string& text)
    : AmountNotANumber("\"" + text + "\" is an invalid float", {}, ReasonNames::Nothing) {}

UnexpectedSeparators::UnexpectedSeparators(const std::string& text, SeparatorsSeen seen, NumberFormat inUse)
    : SeparatorsDiffer("\"" + text + "\" is an invalid float (the line seems to use " + SeparatorsText(seen) +
                           "; Kombiva reads " + SeparatorsText(inUse) + ")",
                       {}, ReasonNames::Nothing),
      seen_(seen),
      inUse_(inUse) {}

void ThrowUnreadableAmount(std::string_view line, const std::string& text, NumberFormat format) {
  // SeparatorsThatDiffer looks at the whole line as well as the unreadable text. When it finds
  // separators other than the format's, the message names both sets; otherwise the text is simply
  // no number.
  if (auto seen = SeparatorsThatDiffer(line, text, format)) throw UnexpectedSeparators(text, *seen, format);
  throw ConversionError(text);
}

}  // namespace kombiva
