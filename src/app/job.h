#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/placed_total_file.h"
#include "app/run_channels.h"
#include "check/findings.h"
#include "check/provenance.h"

namespace kombiva {

// Where a job works and how it reads amounts.
struct JobSettings {
  std::string workFolder;  // base of temp, temp2 and result; ends in a separator
  std::string dataFolder;  // holds index.xml and gdpdu-01-09-2004.dtd; ends in a separator
  char decimalSeparator = ',';
  char thousandsSeparator = '.';  // '\0': none
  // The current time, for the seconds of the stop message.
  std::function<std::chrono::steady_clock::time_point()> now = std::chrono::steady_clock::now;
  // A stop that can't wait for the end of the input (Ctrl-C): asked between
  // an input's entries and while the total file is written. The window's
  // "Abbrechen" doesn't use it.
  std::function<bool()> interrupted = nullptr;
  // An input's files are held in memory up to this many bytes together and
  // unpacked into temp beyond them: a daily export fits many times over. An
  // input whose gzip data and content fit into as many is inflated at once.
  size_t heldBytesPerInput = 4 * 1024 * 1024;
  // Check the total file while it is written (on a thread of the check's
  // own), for TakeTotalFileCheck.
  bool checkTotalFile = false;
};

// One job at a time: PrepareJob when the inputs are chosen, RunJob when the
// user starts. Lives as long as the program, as does the certificate it
// carries from one run to the next.
class Job {
 public:
  Job(JobSettings settings, RunChannels& channels);
  ~Job();
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  // Throws kombiva::Error when another job holds the working folders, when
  // they aren't Kombiva's to empty, or when preparing them fails.
  void PrepareJob();
  // Returns when the run has finished or stopped. A failure is thrown as
  // kombiva::Error about the input or output worked on (what failed within
  // it as the entry), or about a file of the run's own it couldn't write,
  // after the working folders have been removed and step 1 has been shown.
  // `output` is the path as the file system stores it
  // (platform::NameAsStored), the one name the total file goes by.
  void RunJob(const std::vector<std::string>& inputs, const std::string& output);
  // The job won't run (the window closes after the inputs were chosen):
  // the folders prepared for it are removed and free for other jobs. The
  // destructor does the same; during a run it does nothing.
  void Release();
  // "Abbrechen": the run stops at its next check.
  void RequestStop();
  bool IsRunning() const;
  // The last run ended on a stop request, without a total file.
  bool Stopped() const;
  // What the last run noticed about its inputs, for the Prüfbericht.
  const check::Findings& RunFindings() const;
  // Where the last run's total file came from: its inputs, each with its
  // size and SHA-256 as read and the closings of its cashpointclosing.csv,
  // and the total file's size and SHA-256 as written.
  const check::Provenance& Provenance() const;
  // The total file the last run wrote, with its check under way, when the
  // settings ask for one; nullptr otherwise, and after a run that wrote
  // none. It keeps the working base's lock until it goes.
  std::unique_ptr<PlacedTotalFile> TakeTotalFileCheck();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kombiva
