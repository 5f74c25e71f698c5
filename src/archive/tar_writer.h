#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/stream.h"
#include "archive/tar_dir_rec.h"

namespace kombiva {

// What every entry of a writer gets. The defaults give mode 100777, owner
// and group 0 without names, and GNU tar's signature.
struct TarWriterSettings {
  TTarPermissions Permissions = kAllPermissions;
  int32_t UID = 0;
  int32_t GID = 0;
  std::string UserName;
  std::string GroupName;
  TTarModes Mode;
  std::string Magic = "ustar";
};

// Writes a TAR archive, entry by entry, into a stream that the caller owns.
// Call Finalize to end it; a writer released without that writes the end
// marker itself but can't report a failure then.
class TTarWriter {
 public:
  explicit TTarWriter(Stream& TargetStream, TarWriterSettings settings = {});
  ~TTarWriter();
  TTarWriter(const TTarWriter&) = delete;
  TTarWriter& operator=(const TTarWriter&) = delete;

  // Adds the stream's bytes from its position to its end as a regular entry.
  void AddStream(Stream& stream, const std::string& TarFilename, TDateTime FileDateGmt);
  // Writes the end marker, two zero blocks.
  void Finalize();

 private:
  void CopyData(Stream& source, int64_t size);

  Stream& FStream;
  TarWriterSettings FSettings;
  bool FFinalized = false;
  std::vector<char> FCopyBuffer;
};

// Replaces every "\" by "/".
std::string ConvertFilename(const std::string& name);

}  // namespace kombiva
