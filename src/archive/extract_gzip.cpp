#include "archive/extract_gzip.h"

#include "base/error.h"

namespace kombiva {

void ExtractGZip(const std::string&, const std::string&) { throw Error("not built yet"); }

}  // namespace kombiva
