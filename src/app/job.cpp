#include "app/job.h"

#include "base/error.h"

namespace kombiva {

// Placeholder until the processing run lands.
struct Job::State {
  JobSettings settings;
  RunChannels& channels;
  bool running = false;
};

Job::Job(JobSettings settings, RunChannels& channels)
    : state_(std::make_unique<State>(State{std::move(settings), channels})) {}
Job::~Job() = default;
void Job::PrepareJob() {}
void Job::RunJob(const std::vector<std::string>&, const std::string&) { throw Error("not built yet"); }
void Job::RequestStop() {}
bool Job::IsRunning() const { return state_->running; }
bool Job::Stopped() const { return false; }

}  // namespace kombiva
