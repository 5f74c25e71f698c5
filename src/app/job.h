#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/run_channels.h"

namespace kombiva {

// Where a job works and how it reads amounts.
struct JobSettings {
  std::string workFolder;  // base of temp, temp2 and result; ends in a separator
  std::string dataFolder;  // holds index.xml and gdpdu-01-09-2004.dtd; ends in a separator
  char decimalSeparator = ',';
  char thousandsSeparator = '.';
};

// One job at a time: PrepareJob when the inputs are chosen, RunJob when the
// user starts. Lives as long as the program, as the certificate it keeps does.
class Job {
 public:
  Job(JobSettings settings, RunChannels& channels);
  ~Job();

  void PrepareJob();
  // Throws kombiva::Error on failure, after cleaning up and returning the
  // window to step 1.
  void RunJob(const std::vector<std::string>& inputs, const std::string& output);
  // "Abbrechen": the run stops at its next check.
  void RequestStop();
  bool IsRunning() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kombiva
