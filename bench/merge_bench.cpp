// Merges a year of generated daily exports through MergeFilesLines and sets
// the speed beside that of appending the same files with `cat`.
//
//   make bench-merge    (or: <build>/bin/merge_bench [days])
//
// The exports are made once with the shared gen-exports tool and unpacked
// with the system's tar into <build>/bench-data/merge-<days>/.

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "bench_util.h"
#include "merge/certificate.h"
#include "merge/merge_engine.h"
#include "merge/result_files.h"
#include "merge/working_paths.h"
#include "platform/file.h"
#include "platform/file_system.h"

namespace kombiva {
namespace {

using bench::Fixed;
using bench::Quote;
using bench::Run;

// The files that are measured together and reported against a target of 2x; Main measures
// transactions_vat.csv and tse.csv apart, with a target of 4x.
const std::vector<std::string> kPlainFiles = {
    "businesscases.csv", "cash_per_currency.csv", "cashpointclosing.csv", "cashregister.csv",
    "datapayment.csv",   "lines.csv",             "lines_vat.csv",        "locations.csv",
    "location.csv",      "pa.csv",                "payment.csv",          "slaves.csv",
    "transactions.csv",  "transactions_tse.csv",  "vat.csv"};

// Gives the full paths of the entries in folder that are folders (folders true) or files (false),
// sorted as text. The name is appended directly, so folder must end with a slash.
std::vector<std::string> SortedEntries(const std::string& folder, bool folders) {
  std::vector<std::string> names;
  for (const auto& entry : platform::ListFolder(folder)) {
    if (entry.isFolder == folders) names.push_back(folder + entry.name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Generates and unpacks the exports unless an earlier run did.
void PrepareData(const std::string& data, const std::string& days) {
  // The ready marker is touched only after every archive is unpacked, so an interrupted run
  // regenerates everything.
  if (platform::FileExists(data + "ready")) return;
  std::string generator = std::string(KOMBIVA_SOURCE_DIR) + "/../shared/tools/gen-exports";
  if (!platform::FileExists(generator)) {
    std::cerr << "missing " << generator << "\n";
    std::exit(1);
  }
  // Clears any partial data left by an earlier run before regenerating it.
  Run("rm -rf " + Quote(data) + " && mkdir -p " + Quote(data + "unpacked"));
  std::cout << "generating " << days << " daily exports ...\n" << std::flush;
  Run("python3 " + Quote(generator) + " --days " + days + " --out " + Quote(data + "exports") + " >/dev/null");
  int day = 0;
  for (const std::string& archive : SortedEntries(data + "exports/", false)) {
    // Day folders are numbered from 1001 so that their names have the same width and sort as text
    // in archive order; the 12th archive goes to unpacked/1012/.
    std::string folder = data + "unpacked/" + std::to_string(1000 + ++day) + "/";
    // With -m, tar does not restore the archived modification times.
    Run("mkdir -p " + Quote(folder) + " && tar -xzmf " + Quote(archive) + " -C " + Quote(folder));
  }
  Run("touch " + Quote(data + "ready"));
}

// The input bytes and best seconds of one way of combining the files.
struct Measure {
  int64_t bytes = 0;
  double seconds = 0;
};

// Best of a few rounds, each into a fresh result folder.
double BestOf(const std::string& result, const std::function<void()>& work) {
  // Each round's untimed preparation empties the result folder, so the appended output does not
  // grow across the five rounds.
  return bench::BestOf(5, [&] { Run("rm -rf " + Quote(result) + " && mkdir -p " + Quote(result)); }, work);
}

// Sums the size of each name that exists in each day folder; missing files add nothing.
int64_t InputBytes(const std::vector<std::string>& days, const std::vector<std::string>& names) {
  int64_t bytes = 0;
  for (const std::string& day : days) {
    for (const std::string& name : names) {
      if (platform::FileExists(day + name)) bytes += platform::File(day + name, platform::File::Mode::Read).Size();
    }
  }
  return bytes;
}

// Times MergeFilesLines over every day and name, appending to result files under result. Main sets
// the context's number format and certificate beforehand.
Measure MergeSpeed(const std::vector<std::string>& days, const std::vector<std::string>& names,
                   MergeContext& context, const std::string& result) {
  double seconds = BestOf(result, [&] {
    ResultFiles results;  // kept open between inputs, as the run keeps them
    std::map<std::string, bool> writeHeader;  // by result file
    for (const std::string& day : days) {
      for (const std::string& name : names) {
        if (!platform::FileExists(day + name)) continue;
        // The flag is keyed by result file name, so inputs sharing a result file share one flag.
        // try_emplace keeps an existing flag, so only the first input that reaches a result file
        // writes a header.
        bool& flag = writeHeader.try_emplace(ResultFileName(name), true).first->second;
        LineFile input;
        input.OpenRead(day + name);
        MergeFilesLines(name, flag, input, results.ForAppending(result + ResultFileName(name)), context);
        flag = false;
      }
    }
    // Closing is inside the timed work, so its cost counts toward the merge time.
    results.CloseAll();
  });
  // The bytes are counted after the timing, outside the measured work.
  return {InputBytes(days, names), seconds};
}

// The reference run: for each name, one cat appends that name's files from every day to the result
// file the merge would write.
Measure CatSpeed(const std::vector<std::string>& days, const std::vector<std::string>& names,
                 const std::string& result) {
  double seconds = BestOf(result, [&] {
    for (const std::string& name : names) {
      std::string command = "cat";
      for (const std::string& day : days) {
        if (platform::FileExists(day + name)) command += " " + Quote(day + name);
      }
      // A name that no day folder holds runs no command.
      if (command != "cat") Run(command + " >> " + Quote(result + ResultFileName(name)));
    }
  });
  return {InputBytes(days, names), seconds};
}

// For example, 250 MB in 0.5 s gives 500 MB/s.
double MegabytesPerSecond(const Measure& measure) { return measure.bytes / 1e6 / measure.seconds; }

void Report(const std::string& group, const Measure& merge, const Measure& cat, double target) {
  // A ratio of 1.5 against a target of 2 prints met; any ratio above the target prints MISSED.
  double ratio = merge.seconds / cat.seconds;
  std::cout << group << ": " << Fixed(merge.bytes / 1e6, 1) << " MB, merge " << Fixed(MegabytesPerSecond(merge), 0)
            << " MB/s, cat " << Fixed(MegabytesPerSecond(cat), 0) << " MB/s, merge takes " << Fixed(ratio, 2)
            << "x the time of cat (target " << Fixed(target, 0) << "x" << (ratio <= target ? ", met" : ", MISSED")
            << ")\n";
}

int Main(int argc, char** argv) {
  // days stays text, because it is passed to the generator and names the data folder; merge_bench
  // 30 uses bench-data/merge-30/.
  std::string days = argc > 1 ? argv[1] : "365";
  std::string data = std::string(KOMBIVA_BUILD_DIR) + "/bench-data/merge-" + days + "/";
  PrepareData(data, days);
  std::vector<std::string> dayFolders;
  // A slash is added because later steps append file names directly.
  for (const std::string& folder : SortedEntries(data + "unpacked/", true)) dayFolders.push_back(folder + "/");

  WorkingPaths paths = WorkingPathsIn(data);
  MergeContext context;
  context.numberFormat = {',', '.'};  // the generator writes decimal commas
  LineFile lastTseFile;
  // The certificate comes from tse.csv of the last day folder in sort order and is read before any
  // timing. dayFolders must not be empty here.
  lastTseFile.OpenRead(dayFolders.back() + "tse.csv");
  GetLastCertificate(lastTseFile, context);

  std::cout << dayFolders.size() << " daily exports, best of 5 rounds\n";
  // Merge and cat write to the same result folder, which BestOf empties before each round.
  Measure plainMerge = MergeSpeed(dayFolders, kPlainFiles, context, paths.result);
  Measure plainCat = CatSpeed(dayFolders, kPlainFiles, paths.result);
  Report("files without corrections", plainMerge, plainCat, 2);
  for (const std::string& name : {std::string("transactions_vat.csv"), std::string("tse.csv")}) {
    Measure merge = MergeSpeed(dayFolders, {name}, context, paths.result);
    Measure cat = CatSpeed(dayFolders, {name}, paths.result);
    Report(name, merge, cat, 4);
  }
  // Only the results are removed; the generated data stays for later runs.
  Run("rm -rf " + Quote(paths.result));
  return 0;
}

}  // namespace
}  // namespace kombiva

int main(int argc, char** argv) { return kombiva::Main(argc, argv); }
