#pragma once

#include <string>

#include "merge/correction_log.h"
#include "merge/number_format.h"

namespace kombiva {

// What the merge needs from the job around it, and what it tells back.
struct MergeContext {
  NumberFormat numberFormat;
  // The certificate text of the last input's tse.csv, and the TSE_SERIAL
  // of the record it comes from. Live as long as the program; only
  // GetLastCertificate writes them.
  std::string TSE_ZERTIFIKAT_new;
  std::string TSE_SERIAL_new;
  // What the merge changed since the job last cleared it.
  CorrectionLog corrections;
};

}  // namespace kombiva
