#include "app/job.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <new>
#include <optional>
#include <unordered_map>
#include <vector>

#include "app/hashed_bytes.h"
#include "app/input_read_through.h"
#include "app/output_refusal.h"
#include "app/run_findings.h"
#include "app/unpacked_input.h"
#include "app/working_base_lock.h"
#include "app/working_folders.h"
#include "archive/archive_errors.h"
#include "archive/create_tar_archive.h"
#include "archive/extract_gzip.h"
#include "base/error.h"
#include "merge/certificate.h"
#include "merge/export_files.h"
#include "merge/header_files.h"
#include "merge/merge_context.h"
#include "merge/merge_engine.h"
#include "merge/result_files.h"
#include "platform/file_system.h"
#include "platform/replacement_file.h"

namespace kombiva {
namespace {

// A long input lets the window repaint every so many entries, and the
// total file every so many bytes written.
constexpr int kEntriesPerPump = 256;
constexpr int64_t kBytesPerPump = 4 * 1024 * 1024;

// Thrown where an interruption is noticed; the run ends as after a stop.
struct RunInterrupted {};

// count x 100 / max, an exact half rounded to the even neighbour (the
// default rounding of floating point).
int ProgressPercent(int32_t count, int32_t max) {
  return static_cast<int>(std::nearbyint(count * 100.0 / max));
}

// A failure during the work on an input (or the output) concerns it: what
// failed within becomes the entry. A failure to write a file of the run's
// own stays about that file: a full medium is not the input's fault.
void PlaceWithin(Error& failure, const std::string& file) {
  if (file.empty()) return;
  bool writing = failure.kind() == FailureKind::DiskFull || failure.kind() == FailureKind::NotWritable;
  if (writing && !failure.subject().file.empty()) return;
  failure.Within(file);
}

}  // namespace

struct Job::State {
  State(JobSettings jobSettings, RunChannels& runChannels);

  JobSettings settings;
  RunChannels& channels;
  WorkingPaths paths;
  MergeContext merge;
  ResultFiles results;  // open while the inputs are merged
  std::optional<WorkingBaseLock> lock;
  bool running = false;
  bool stopped = false;
  check::Findings runFindings;
  check::Provenance provenance;
  std::unordered_map<std::string, std::string> tarFilesInResult;  // by upper-case name
  std::string heldFiles;  // the memory each input's unpacking holds files in
  std::unique_ptr<PlacedTotalFile> totalFileCheck;

  // The job state; the header flags are numbered from 1.
  bool UserBreak = false;
  int32_t MaxBar = 0;
  int32_t CountBar = 0;
  std::chrono::steady_clock::time_point StartTime;
  std::array<bool, kHeaderFlagCount + 1> WriteHeader{};

  void AcquireWorkingFolders();
  void RefuseOutputInWorkingFolders(const std::string& output) const;
  // Returns the inputs' sizes, -1 where unknown.
  std::vector<int64_t> RefuseUnsuitableInputs(const std::vector<std::string>& inputs, const std::string& output) const;
  void CheckInterruption() const;
  void CheckStopWhileWriting() const;
  bool StopWhileWaiting();
  std::function<void(std::string_view)> WhileWriting(check::CheckWhileWriting* checking, HashedBytes& total);
  UnpackOptions UnpackingOptions(const std::string& input);
  void TakeCertificate(const std::string& lastInput);
  std::vector<std::pair<size_t, Error>> InputsFailingLikewise(const std::vector<std::string>& inputs, size_t failed,
                                                              bool certificateStep);
  void ProcessInput(const std::string& input);
  void RecordInput(const std::string& input, HashedBytes& read);
  void CopyFirstTarFile(const UnpackedInput& unpacked);
  void MergeExportFiles(const std::string& input, const UnpackedInput& unpacked);
  void AddMissingOptionalFiles();
  void WriteTotalFile(const std::string& output);
  void ShowStopped();
  void EndRun();
  void ReleaseWorkingFolders();
};

Job::State::State(JobSettings jobSettings, RunChannels& runChannels)
    : settings(std::move(jobSettings)), channels(runChannels), paths(WorkingPathsIn(settings.workFolder)) {
  merge.numberFormat = {settings.decimalSeparator, settings.thousandsSeparator};
}

Job::Job(JobSettings settings, RunChannels& channels)
    : state_(std::make_unique<State>(std::move(settings), channels)) {}

Job::~Job() { Release(); }

void Job::PrepareJob() {
  State& s = *state_;
  s.channels.ShowStatus("");
  s.StartTime = s.settings.now();
  s.WriteHeader.fill(true);
  s.UserBreak = false;
  s.MaxBar = 0;
  s.CountBar = 0;
  s.runFindings = {};
  s.provenance = {};
  s.tarFilesInResult = {};
  s.totalFileCheck.reset();  // it holds the working base's lock
  s.AcquireWorkingFolders();
  try {
    PrepareWorkingFolders(s.paths, s.settings.dataFolder);
  } catch (const std::exception&) {
    s.ReleaseWorkingFolders();
    throw;
  }
  s.channels.PumpEvents();
}

void Job::RunJob(const std::vector<std::string>& inputs, const std::string& output) {
  State& s = *state_;
  if (inputs.empty()) throw Error("No input files were chosen.");
  s.running = true;
  s.stopped = false;
  s.totalFileCheck.reset();
  s.provenance = {};
  s.merge.corrections.Clear();
  std::string concerned;  // the file that a failure concerns
  std::optional<size_t> inputWorkedOn;
  bool certificateStep = false;
  try {
    s.channels.ShowStep(JobStep::Running);
    s.RefuseOutputInWorkingFolders(output);
    NoteRepeatedInputs(inputs, s.RefuseUnsuitableInputs(inputs, output), s.runFindings);
    s.MaxBar = static_cast<int32_t>(inputs.size()) + 5;
    concerned = inputs.back();
    inputWorkedOn = inputs.size() - 1;
    certificateStep = true;
    s.TakeCertificate(inputs.back());
    certificateStep = false;
    for (size_t i = 0; i < inputs.size(); ++i) {
      concerned = inputs[i];
      inputWorkedOn = i;
      s.ProcessInput(inputs[i]);
      if (s.UserBreak) break;
      s.channels.PumpEvents();
    }
    inputWorkedOn.reset();
    concerned.clear();
    s.results.CloseAll();
    s.AddMissingOptionalFiles();
    if (s.UserBreak) {
      s.stopped = true;
      s.ShowStopped();
    } else {
      concerned = output;
      s.WriteTotalFile(output);
    }
  } catch (const RunInterrupted&) {
    s.stopped = true;
    s.ShowStopped();
  } catch (Error& failure) {
    PlaceWithin(failure, concerned);
    std::vector<std::pair<size_t, Error>> likewise;
    if (inputWorkedOn && IsInputFailure(failure)) {
      likewise = s.InputsFailingLikewise(inputs, *inputWorkedOn, certificateStep);
    }
    s.EndRun();
    if (likewise.empty()) throw;
    likewise.emplace_back(*inputWorkedOn, failure);
    std::stable_sort(likewise.begin(), likewise.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Error> failures;
    for (auto& [index, found] : likewise) failures.push_back(std::move(found));
    throw SeveralFailures(std::move(failures));
  } catch (const std::bad_alloc&) {
    s.EndRun();
    throw OutOfMemory("Out of memory", {concerned}, ReasonNames::Nothing);
  } catch (const std::exception& failure) {
    s.EndRun();
    throw Error(failure.what(), FailureKind::Other, {concerned}, ReasonNames::Nothing);
  }
  s.EndRun();
  s.channels.ShowProgress(100);
  s.channels.PumpEvents();
}

void Job::Release() {
  if (state_->running) return;
  state_->totalFileCheck.reset();
  state_->ReleaseWorkingFolders();
}

void Job::RequestStop() { state_->UserBreak = true; }

bool Job::IsRunning() const { return state_->running; }

bool Job::Stopped() const { return state_->stopped; }

const check::Findings& Job::RunFindings() const { return state_->runFindings; }

const check::Provenance& Job::Provenance() const { return state_->provenance; }

std::unique_ptr<PlacedTotalFile> Job::TakeTotalFileCheck() { return std::move(state_->totalFileCheck); }

// Nothing is emptied before all three folders are known to be Kombiva's.
void Job::State::AcquireWorkingFolders() {
  if (lock) return;
  platform::CreateFolders(settings.workFolder);
  lock.emplace(WorkingBaseLock::Take(settings.workFolder));
  try {
    CheckWorkingFolders(paths);
  } catch (const Error&) {
    lock.reset();
    throw;
  }
}

void Job::State::RefuseOutputInWorkingFolders(const std::string& output) const {
  for (const auto* folder : {&paths.temp, &paths.temp2, &paths.result}) {
    if (platform::PathIsInside(output, *folder)) {
      throw OutputRefused("The total file can't be saved in Kombiva's working folder " + *folder +
                              ", which is removed at the end of the run. Choose another folder.",
                          {output});
    }
  }
}

// Refused before anything is unpacked: reading a FIFO or a device would
// hang or never end, an output that is one of the inputs would replace it,
// and one that is no file would take the place of a folder or device.
// One look at each input tells its kind, its size and whether it is the
// output; the output is looked at once.
std::vector<int64_t> Job::State::RefuseUnsuitableInputs(const std::vector<std::string>& inputs,
                                                        const std::string& output) const {
  platform::PathFacts target = platform::FactsOf(output);
  RefuseUnsuitableOutput(output, target);
  std::vector<int64_t> sizes;
  for (const auto& input : inputs) {
    platform::PathFacts facts = platform::FactsOf(input);
    if (facts.kind == platform::PathKind::Folder || facts.kind == platform::PathKind::Other) {
      throw NotARegularFile(input);
    }
    if (platform::SameFile(facts, target)) {
      throw OutputRefused("The total file " + output + " would replace the input " + input + ". Choose another name.",
                          {output});
    }
    sizes.push_back(facts.size);
  }
  return sizes;
}

void Job::State::CheckInterruption() const {
  if (settings.interrupted && settings.interrupted()) throw RunInterrupted{};
}

// `input` names the input whose unpacking the findings note; none for the
// certificate's second unpacking of the last input.
UnpackOptions Job::State::UnpackingOptions(const std::string& input) {
  UnpackOptions options;
  options.inflateAtOnceBytes = settings.heldBytesPerInput;
  auto notes = input.empty() ? nullptr : std::make_shared<InputEntryNotes>(input, runFindings);
  options.observer.entryDone = [this, notes, entries = 0](const UnpackedEntry& entry) mutable {
    if (notes) notes->EntryDone(entry);
    CheckInterruption();
    if (++entries % kEntriesPerPump == 0) channels.PumpEvents();
  };
  if (notes) options.observer.archiveEnded = [notes](ArchiveEnd end, BehindEnd behind) { notes->ArchiveEnded(end, behind); };
  return options;
}

// The last input is unpacked here for its tse.csv, and again in its turn.
void Job::State::TakeCertificate(const std::string& lastInput) {
  UnpackedInput last(lastInput, paths.temp2, heldFiles, settings.heldBytesPerInput, UnpackingOptions(""));
  if (auto tseFile = last.FileNamed("tse.csv")) GetLastCertificate(*last.Lines(*tseFile), merge);
}

// An input that is damaged or can't be read ends the merging. The inputs
// not read yet are read through, merging nothing, so that one message names
// every input that fails likewise (by its place in `inputs`); the last one
// was read whole by the certificate step, unless that step failed. A stop
// ends the search with what it found.
std::vector<std::pair<size_t, Error>> Job::State::InputsFailingLikewise(const std::vector<std::string>& inputs,
                                                                       size_t failed, bool certificateStep) {
  std::vector<std::pair<size_t, Error>> found;
  for (size_t i = certificateStep ? 0 : failed + 1; i + 1 < inputs.size() && !UserBreak; ++i) {
    const std::string& input = inputs[i];
    if (input == inputs[failed]) continue;
    ++CountBar;
    channels.ShowProgress(ProgressPercent(CountBar, MaxBar));
    channels.ShowStatus("Prüfe Datei " + platform::BareName(input));
    try {
      ReadThrough(input, UnpackingOptions(""));
    } catch (Error& failure) {
      if (!IsInputFailure(failure)) continue;
      PlaceWithin(failure, input);
      found.emplace_back(i, std::move(failure));
    } catch (const RunInterrupted&) {
      break;
    } catch (const std::bad_alloc&) {
      break;
    }
    channels.PumpEvents();
  }
  return found;
}

void Job::State::ProcessInput(const std::string& input) {
  ++CountBar;
  channels.ShowProgress(ProgressPercent(CountBar, MaxBar));
  channels.ShowStatus("Bearbeite Datei " + platform::BareName(input));
  HashedBytes read;
  UnpackOptions options = UnpackingOptions(input);
  options.read = [&read](std::string_view bytes) { read.Add(bytes); };
  UnpackedInput unpacked(input, paths.temp, heldFiles, settings.heldBytesPerInput, options);
  RecordInput(input, read);
  channels.PumpEvents();
  NoteUnpackedInput(input, unpacked.Names(), runFindings);
  CopyFirstTarFile(unpacked);
  channels.PumpEvents();
  MergeExportFiles(input, unpacked);
  unpacked.RemoveFromFolder();
}

// The input's size and SHA-256, taken as its bytes were read.
void Job::State::RecordInput(const std::string& input, HashedBytes& read) {
  provenance.inputs.push_back({input, read.Size(), read.Sha256(), {}});
}

// A TAR file that an export carries (the TSE's own export) goes into the
// total file unchanged. Names are taken in the order Windows lists them.
// Only these copies put TAR files into the result folder, so the job knows
// their names there and needn't search the folder for other letter case.
void Job::State::CopyFirstTarFile(const UnpackedInput& unpacked) {
  std::optional<std::string> first = FirstTarFile(unpacked.Names());
  if (!first) return;
  auto known = tarFilesInResult.try_emplace(platform::UpperCaseName(*first), *first).first;
  unpacked.CopyFile(*first, paths.result + known->second, platform::File::Lookup::AsWritten);
}

// A name is found regardless of letter case.
void Job::State::MergeExportFiles(const std::string& input, const UnpackedInput& unpacked) {
  for (const auto& file : kExportFiles) {
    std::optional<std::string> carried = unpacked.FileNamed(file.name);
    if (!carried) continue;
    std::string name(file.name);
    LineFile& result = results.ForAppending(paths.result + ResultFileName(name));
    std::function<void(std::string_view)> recordRead;
    if (name == "cashpointclosing.csv") recordRead = check::CollectClosingKeys(provenance.inputs.back().closings);
    MergedFile merged =
        MergeFilesLines(name, WriteHeader[file.headerFlag], *unpacked.Lines(*carried), result, merge, recordRead);
    if (merged.bytesIgnored > 0) NoteIgnoredRest(input, name, merged.bytesIgnored, runFindings);
    WriteHeader[file.headerFlag] = false;
  }
  NoteCorrections(input, merge.corrections, runFindings, provenance);
}

// Files of the run's own, not of an input.
void Job::State::AddMissingOptionalFiles() {
  for (const auto& file : kExportFiles) {
    if (file.headerOnlyLine.empty()) continue;
    std::string path = paths.result + std::string(file.name);
    if (platform::FileExists(path)) continue;
    AddFile(path, paths);
    merge.corrections.StartFile(file.name);
    merge.corrections.Count(CorrectionKind::HeaderOnlyFileAdded, 0, "", file.headerOnlyLine);
  }
  NoteCorrections("", merge.corrections, runFindings, provenance);
}

// The bytes are hashed as they pass; the check reads the file behind the
// writing on a thread of its own, through a handle of the writer's, which a
// run that fails or stops on the way ends unfinished. The check may go on
// after the run, while the file is in its place.
void Job::State::WriteTotalFile(const std::string& output) {
  channels.ShowStatus("Erzeuge Gesamtdatei");
  channels.PumpEvents();
  RefuseUnwritableTarget(output);
  std::unique_ptr<platform::ReplacementFile> total;
  try {
    total = std::make_unique<platform::ReplacementFile>(output);
  } catch (const platform::OsError& error) {
    throw UnableToCreateFile(output, error);
  }
  std::unique_ptr<check::CheckWhileWriting> checking;
  if (settings.checkTotalFile) {
    checking = std::make_unique<check::CheckWhileWriting>(output);
    checking->ReadFrom(total->ReadingHandle());
  }
  HashedBytes hashed;
  TarFileWatch watch;
  if (checking) watch.complete = [&checking] { checking->Close(); };
  watch.written = WhileWriting(checking.get(), hashed);
  CreateTarArchive(paths.result, *total, kWorkingFolderMarker, [this] { CheckStopWhileWriting(); }, watch);
  try {
    total->file().SyncToDisk();
  } catch (const platform::OsError& error) {
    throw StreamWriteError(error, output);
  }
  std::optional<platform::FolderTurn> turn = PlaceTotalFile(*total, &*lock, [this] { return StopWhileWaiting(); });
  if (!turn) throw RunInterrupted{};
  provenance.totalSize = hashed.Size();
  provenance.totalSha256 = hashed.Sha256();
  if (checking) {
    totalFileCheck = std::make_unique<PlacedTotalFile>(std::move(total), std::move(checking), std::move(*turn));
  }
  channels.ShowStatus("Datei " + output + " erfolgreich erstellt.");
}

// Another Kombiva run writes into the same folder: the window takes clicks
// meanwhile.
bool Job::State::StopWhileWaiting() {
  channels.PumpEvents();
  return UserBreak || (settings.interrupted && settings.interrupted());
}

// A stop while the total file is written leaves none: the writing ends,
// and what was written of it is removed.
void Job::State::CheckStopWhileWriting() const {
  CheckInterruption();
  if (UserBreak) throw RunInterrupted{};
}

// The bytes written are hashed and the check learns how far the file is
// written, and every few MiB the window takes what is pending
// ("Abbrechen", say).
std::function<void(std::string_view)> Job::State::WhileWriting(check::CheckWhileWriting* checking,
                                                               HashedBytes& total) {
  return [this, checking, &total, unpumped = int64_t{0}](std::string_view bytes) mutable {
    total.Add(bytes);
    if (checking) checking->Written(bytes);
    unpumped += static_cast<int64_t>(bytes.size());
    if (unpumped < kBytesPerPump) return;
    unpumped = 0;
    channels.PumpEvents();
    CheckStopWhileWriting();
  };
}

void Job::State::ShowStopped() {
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(settings.now() - StartTime).count();
  channels.ShowStatus("Abgebrochen nach " + std::to_string(seconds) + " Sekunden!");
}

// Whatever the outcome: no working files stay behind, the working folders
// are free for the next job, and the window is back at step 1.
void Job::State::EndRun() {
  ReleaseWorkingFolders();
  heldFiles = std::string();  // its memory goes back with the run
  running = false;
  channels.ShowStep(JobStep::ChooseInputs);
}

// Only a job that holds the folders may remove them. A total file whose
// report is yet to come keeps the lock, which notes the report's passing
// name.
void Job::State::ReleaseWorkingFolders() {
  results.Release();  // open files can't be removed on Windows
  if (!lock) return;
  RemoveWorkingFolders(paths);
  if (totalFileCheck) totalFileCheck->KeepLock(std::move(*lock));
  lock.reset();
}

}  // namespace kombiva
