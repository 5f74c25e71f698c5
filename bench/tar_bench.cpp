// Writes a TAR of about 1 GiB with CreateTarArchive and unpacks it with
// ExtractGZip, plain and gzip-compressed, and sets each speed beside that of
// moving the same bytes with `cat` (or `gzip -dc`).
//
//   make bench-tar    (or: <build>/bin/tar_bench [MiB])
//
// The files are made once, in <build>/bench-data/tar-<MiB>/files/: many
// small CSV files as a daily export holds them and some larger ones of a few
// hundred kB to some MB, with text of the exports' kind. Unpacked into one
// folder, every new name is first looked for in other letter case, which
// costs a scan of that folder; a TAR with 20 files per folder shows the
// speed without that.

#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "archive/create_tar_archive.h"
#include "bench_util.h"
#include "archive/extract_gzip.h"
#include "archive/file_entry.h"
#include "archive/stream.h"
#include "archive/tar_writer.h"
#include "platform/file.h"
#include "platform/file_system.h"

namespace kombiva {
namespace {

using bench::Fixed;
using bench::Quote;
using bench::Run;

constexpr int kRounds = 3;

class Random {
 public:
  uint32_t Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state_ >> 33);
  }
  uint32_t Below(uint32_t limit) { return Next() % limit; }

 private:
  uint64_t state_ = 20260102;
};

// Lines of the kind lines.csv holds, to cut the files from.
std::string TextPool(Random& random, size_t size) {
  const char* items[] = {"Br\xC3\xB6tchen", "Croissant", "Kaffee Crema", "Apfelstrudel", ("Fr\xC3\xBChst\xC3\xBC" "ck")};
  std::string pool;
  for (uint32_t receipt = 1; pool.size() < size; ++receipt) {
    pool += "\"KASSE01\";" + std::to_string(receipt / 80 + 1) + ";" + std::to_string(receipt) + ";\"" +
            items[random.Below(5)] + "\";" + std::to_string(random.Below(9) + 1) + ";" +
            std::to_string(random.Below(2000)) + "," + std::to_string(10 + random.Below(90)) + ";\"19%\"\r\n";
  }
  return pool;
}

struct FileSet {
  std::string folder;
  int64_t bytes = 0;
  int files = 0;
};

// About 90 % of the files are small (0.2 to 40 kB), the rest 300 kB to 6 MB.
FileSet MakeFiles(const std::string& folder, int64_t target) {
  FileSet set{folder};
  Random random;
  std::string pool = TextPool(random, 8 << 20);
  if (platform::FileExists(folder + "ready")) {
    for (const auto& entry : platform::ListFolder(folder)) {
      if (entry.name == "ready") continue;
      set.bytes += platform::File(folder + entry.name, platform::File::Mode::Read).Size();
      ++set.files;
    }
    return set;
  }
  platform::RemoveFolderTree(folder);
  platform::CreateFolders(folder);
  std::cout << "making the files ...\n" << std::flush;
  while (set.bytes < target) {
    bool small = random.Below(10) < 9;
    size_t size = small ? 200 + random.Below(40000) : 300000 + random.Below(5700000);
    size = std::min<size_t>({size, pool.size(), static_cast<size_t>(target - set.bytes)});
    size_t offset = random.Below(static_cast<uint32_t>(pool.size() - size + 1));
    platform::File file(folder + "export_" + std::to_string(100000 + set.files) + ".csv", platform::File::Mode::Create);
    file.Write(pool.data() + offset, size);
    file.Close();
    set.bytes += static_cast<int64_t>(size);
    ++set.files;
  }
  platform::File(folder + "ready", platform::File::Mode::Create).Close();
  return set;
}

// The same files in a TAR whose entries lie in folders of 20, as the files
// of one daily export would.
void WriteFoldered(const FileSet& set, const std::string& tar) {
  platform::File file(tar, platform::File::Mode::Create);
  FileStream stream(file);
  TTarWriter writer(stream);
  std::vector<std::string> names;
  for (const auto& entry : platform::ListFolder(set.folder)) {
    if (entry.name != "ready") names.push_back(entry.name);
  }
  std::sort(names.begin(), names.end());
  for (size_t i = 0; i < names.size(); ++i) {
    AddFile(writer, set.folder + names[i], "day" + std::to_string(1000 + i / 20) + "/" + names[i]);
  }
  writer.Finalize();
  file.Close();
}

double BestOf(const std::function<void()>& prepare, const std::function<void()>& work) {
  return bench::BestOf(kRounds, prepare, work);
}

void Report(const std::string& what, int64_t bytes, double ours, double reference, const std::string& name) {
  std::cout << what << ": " << Fixed(bytes / 1e6 / ours, 0) << " MB/s, " << name << " " << Fixed(bytes / 1e6 / reference, 0)
            << " MB/s (" << Fixed(ours / reference, 2) << "x the time of " << name << ")\n";
}

int Main(int argc, char** argv) {
  int64_t mebibytes = argc > 1 ? std::atoll(argv[1]) : 1024;
  std::string data = std::string(KOMBIVA_BUILD_DIR) + "/bench-data/tar-" + std::to_string(mebibytes) + "/";
  FileSet set = MakeFiles(data + "files/", mebibytes << 20);
  std::string tar = data + "total.tar";
  std::string copy = data + "copy";
  std::string out = data + "out/";
  std::string sources = Quote(set.folder) + "export_*.csv";
  auto clean = [&] { Run("rm -rf " + Quote(copy) + " " + Quote(out)); };

  std::cout << set.files << " files, " << Fixed(set.bytes / 1e6, 0) << " MB, best of " << kRounds << " rounds\n";
  double write = BestOf(clean, [&] { CreateTarArchive(set.folder, tar); });
  double catWrite = BestOf(clean, [&] { Run("cat " + sources + " > " + Quote(copy)); });
  double catWriteSync = BestOf(clean, [&] { Run("cat " + sources + " > " + Quote(copy) + " && sync " + Quote(copy)); });
  int64_t tarBytes = platform::File(tar, platform::File::Mode::Read).Size();
  Report("CreateTarArchive (synced to disk)", tarBytes, write, catWrite, "cat");
  Report("CreateTarArchive (synced to disk)", tarBytes, write, catWriteSync, "cat + sync");

  double read = BestOf(clean, [&] { ExtractGZip(tar, out); });
  double catRead = BestOf(clean, [&] { Run("cat " + Quote(tar) + " > " + Quote(copy)); });
  Report("ExtractGZip, plain TAR", tarBytes, read, catRead, "cat");
  std::string foldered = data + "foldered.tar";
  WriteFoldered(set, foldered);
  double readFoldered = BestOf(clean, [&] { ExtractGZip(foldered, out); });
  Report("ExtractGZip, plain TAR, 20 files per folder", tarBytes, readFoldered, catRead, "cat");

  Run("gzip -1 -c " + Quote(tar) + " > " + Quote(tar + ".gz"));
  double readGzip = BestOf(clean, [&] { ExtractGZip(tar + ".gz", out); });
  double gunzip = BestOf(clean, [&] { Run("gzip -dc " + Quote(tar + ".gz") + " > " + Quote(copy)); });
  Report("ExtractGZip, gzip-compressed TAR", tarBytes, readGzip, gunzip, "gzip -dc");

  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  std::cout << "peak memory: " << usage.ru_maxrss / 1024 << " MiB (the unpacking holds the whole TAR)\n";
  clean();
  Run("rm -f " + Quote(tar) + " " + Quote(tar + ".gz") + " " + Quote(foldered));
  return 0;
}

}  // namespace
}  // namespace kombiva

int main(int argc, char** argv) { return kombiva::Main(argc, argv); }
