#pragma once

#include <string>

#include "merge/number_format.h"

namespace kombiva {

// What the merge needs from the job around it.
struct MergeContext {
  NumberFormat numberFormat;
  // The certificate text of the last input's tse.csv. Lives as long as the
  // program; only GetLastCertificate writes it.
  std::string TSE_ZERTIFIKAT_new;
};

}  // namespace kombiva
