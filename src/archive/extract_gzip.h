#pragma once

#include <string>

namespace kombiva {

// Unpacks a gzip-compressed or plain TAR file into the folder BasePath, which
// ends in a separator. Throws kombiva::Error.
void ExtractGZip(const std::string& gzipfilename, const std::string& BasePath);

}  // namespace kombiva
