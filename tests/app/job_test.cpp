/*
 * Tests Job, the merge of daily export archives into one total file, in process rather than
 * through the command line. RunTest gives each test a scratch working folder, a data folder with
 * index.xml and the DTD, and an input folder. It also gives a RecordingChannels that writes down
 * every status, progress value, step and pump, so tests can compare transcripts or act at a chosen
 * pump or status. Every run calls PrepareJob and then RunJob. RunFailureTest and
 * WorkingFolderSafetyTest add helpers that expect a failed run or a refused preparation, and that
 * check the clean-up and the failure's kind and subject.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/failure_message.h"
#include "app/job.h"
#include "app/working_folders.h"
#include "archive/stream.h"
#include "archive/tar_header.h"
#include "base/error.h"
#include "archive_test_util.h"
#include "base/line_limit.h"
#include "check/report/findings_text.h"
#include "check/total_file_check.h"
#include "export_builder.h"
#include "platform/file_system.h"
#include "platform/sha256.h"
#include "support/test_support.h"

namespace kombiva {
namespace {

using test::ExportEntries;
using test::ReadFile;
using test::ScratchFolder;
using test::TarEntry;
using test::TarNames;
using test::WriteExport;
using test::WriteFile;

// Maps each step to the words the expected transcripts use. "?" is returned only for a value
// outside the enumeration.
const char* StepName(JobStep step) {
  switch (step) {
    case JobStep::ChooseInputs: return "step 1";
    case JobStep::NameOutput: return "step 2";
    case JobStep::Start: return "step 3";
    case JobStep::Running: return "running";
  }
  return "?";
}

// Writes down everything the run shows, in order; a test may act on a pump
// (press "Abbrechen") or on a status text (look at the working folders).
class RecordingChannels : public RunChannels {
 public:
  void ShowStatus(const std::string& text) override {
    transcript.push_back("status: " + text);
    if (onStatus) onStatus(text);
  }
  void ShowProgress(int percent) override { transcript.push_back("progress: " + std::to_string(percent)); }
  void ShowStep(JobStep step) override { transcript.push_back(std::string("step: ") + StepName(step)); }
  // The callback gets the count after the increment, so the first pump is 1. Tests that reuse the
  // channels set `pumps` back to 0 themselves.
  void PumpEvents() override {
    transcript.push_back("pump");
    ++pumps;
    if (onPump) onPump(pumps);
  }

  std::vector<std::string> transcript;
  int pumps = 0;
  std::function<void(int)> onPump;
  std::function<void(const std::string&)> onStatus;
};

// The business case header with CR LF, as the exports write it.
const std::string kBusinessHeader = "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;GV_TYP\r\n";

const std::string kTseHeader =
    "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;TSE_ID;TSE_SERIAL;TSE_SIG_ALGO;TSE_ZEITFORMAT;TSE_PD_ENCODING;"
    "TSE_PUBLIC_KEY;TSE_ZERTIFIKAT_I;TSE_ZERTIFIKAT_II\r\n";

// One tse.csv record of day `day`: created "t<day>", closing number `day`, and `certificate` in
// TSE_ZERTIFIKAT_I. For example, TseRecord(3, "MIIC") starts with "K1";"t3";3;1;.
std::string TseRecord(int day, const std::string& certificate) {
  return "\"K1\";\"t" + std::to_string(day) + "\";" + std::to_string(day) +
         ";1;\"ab\";\"ecdsa\";\"unixTime\";\"UTF-8\";\"QUJD\";\"" + certificate + "\";\"\"\r\n";
}

// The day is appended after "2026-01-0", so the date is only right for days 1 to 9;
// BusinessRecord(2) gives "K1";"2026-01-02";2;"Umsatz".
std::string BusinessRecord(int day) { return "\"K1\";\"2026-01-0" + std::to_string(day) + "\";" + std::to_string(day) + ";\"Umsatz\"\r\n"; }

// A run holds an input's files in memory, and unpacks into temp what
// outgrows it; the tests marked so run both ways.
const size_t kHeldBothWays[] = {JobSettings{}.heldBytesPerInput, 0};

class RunTest : public ::testing::Test {
 protected:
  // The data folder holds the two fixed files that PrepareJob copies into result.
  void SetUp() override {
    platform::CreateFolders(data);
    platform::CreateFolders(in);
    WriteFile(data + "index.xml", "<DataSet/>");
    WriteFile(data + "gdpdu-01-09-2004.dtd", "<!ELEMENT DataSet ANY>");
  }

  // Replaces and destroys any earlier job, and reads the fixture's fields at this moment, so tests
  // must set heldBytes, separators and the rest before calling it. `now` and `interrupted` are
  // read through lambdas that capture this, so a test that changes them during a run is seen by
  // the job.
  Job& MakeJob() {
    JobSettings settings{work, data, separators.first, separators.second};
    settings.now = [this] { return now; };
    // A test's own interruption function takes precedence over the `interrupted` flag.
    settings.interrupted = interruption ? interruption : [this] { return interrupted; };
    settings.heldBytesPerInput = heldBytes;
    settings.checkTotalFile = checkTotalFile;
    job = std::make_unique<Job>(settings, channels);
    return *job;
  }

  // Day d's export: one business case record of day d.
  std::string DayExport(int day, ExportEntries extra = {}) {
    ExportEntries entries{{"businesscases.csv", kBusinessHeader + BusinessRecord(day)}};
    entries.insert(entries.end(), extra.begin(), extra.end());
    std::string path = in + "day" + std::to_string(day) + ".tgz";
    WriteExport(path, entries);
    return path;
  }

  std::vector<std::string> Days(int count) {
    std::vector<std::string> inputs;
    for (int day = 1; day <= count; ++day) inputs.push_back(DayExport(day));
    return inputs;
  }

  // Makes a fresh job for each call, so one test can run several times on the same fixture.
  void Run(const std::vector<std::string>& inputs, const std::string& output) {
    Job& job = MakeJob();
    job.PrepareJob();
    job.RunJob(inputs, output);
  }

  // Checks only the three folders; the lock file is checked separately where it matters.
  bool WorkingFoldersGone() const {
    return !platform::FolderExists(work + "temp") && !platform::FolderExists(work + "temp2") &&
           !platform::FolderExists(work + "result");
  }

  ScratchFolder scratch;
  std::string work = scratch / "work/";
  std::string data = scratch / "data/";
  std::string in = scratch / "in/";
  std::string out = scratch / "Gesamt.tar";
  // Starts at the clock's epoch and moves only when a test adds to it, so the durations in
  // messages are exact.
  std::chrono::steady_clock::time_point now{};
  bool interrupted = false;  // Ctrl-C
  std::function<bool()> interruption;  // instead of `interrupted`
  size_t heldBytes = JobSettings{}.heldBytesPerInput;
  bool checkTotalFile = false;
  std::pair<char, char> separators{'.', ','};  // decimal, thousands
  RecordingChannels channels;
  std::unique_ptr<Job> job;
};

TEST_F(RunTest, TranscriptShowsStatusProgressAndStepsInOrder) {
  struct Case {
    int inputs;
    std::vector<int> progress;
  };
  // The same fixture runs three times. The transcript is cleared before each run, and the output
  // is replaced each time.
  for (const Case& c : {Case{1, {17}}, Case{3, {12, 25, 38}}, Case{5, {10, 20, 30, 40, 50}}}) {
    SCOPED_TRACE(c.inputs);
    channels.transcript.clear();
    Run(Days(c.inputs), out);
    // The run opens with an empty status, a pump and the switch to running. Each input then adds
    // its progress, its status and three pumps. The end is the "Erzeuge" status, a pump, the
    // success status, step 1, 100 and a last pump. The percentages are fixed for each input count.
    std::vector<std::string> expected{"status: ", "pump", "step: running"};
    for (int day = 1; day <= c.inputs; ++day) {
      expected.push_back("progress: " + std::to_string(c.progress[day - 1]));
      expected.push_back("status: Bearbeite Datei day" + std::to_string(day) + ".tgz");
      expected.insert(expected.end(), {"pump", "pump", "pump"});
    }
    expected.insert(expected.end(), {"status: Erzeuge Gesamtdatei", "pump",
                                     "status: Datei " + out + " erfolgreich erstellt.", "step: step 1",
                                     "progress: 100", "pump"});
    EXPECT_EQ(channels.transcript, expected);
    EXPECT_TRUE(WorkingFoldersGone());
  }
}

TEST_F(RunTest, TotalFileHoldsEveryInputOnceWithOneHeaderAndTheFixedFiles) {
  // The same merge is run once with files held in memory and once with everything unpacked into
  // temp.
  for (size_t held : kHeldBothWays) {
    SCOPED_TRACE(held);
    heldBytes = held;
    Run(Days(3), out);
    // The names come in alphabetical order, including the header-only files that no input carries.
    EXPECT_EQ(TarNames(out), (std::vector<std::string>{"allocation_groups.csv", "businesscases.csv",
                                                       "gdpdu-01-09-2004.dtd", "index.xml", "itemamounts.csv",
                                                       "references.csv", "subitems.csv"}));
    EXPECT_EQ(TarEntry(out, "businesscases.csv"),
              kBusinessHeader + BusinessRecord(1) + BusinessRecord(2) + BusinessRecord(3));
    EXPECT_EQ(TarEntry(out, "index.xml"), "<DataSet/>");
    // No input has references.csv, so the total file holds only its header.
    EXPECT_EQ(TarEntry(out, "references.csv"),
              "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;POS_ZEILE;REF_TYP;REF_NAME;REF_DATUM;REF_Z_KASSE_ID;"
              "REF_Z_NR;REF_BON_ID\r\n");
  }
}

// Pumps of a run: three per input (after unpacking, after the TAR copy, after
// the clean-up), so input k's come as 3k-2, 3k-1 and 3k.
TEST_F(RunTest, StopTakesEffectAtTheNextCheck) {
  struct Case {
    const char* moment;
    int pump;
    std::string mergedRecords;
  };
  // A stop asked at a pump takes effect at the run's next check, so the input being worked on
  // still reaches result. At pump 4, day 2's record is merged; at pump 6, day 3's record is merged
  // as well.
  const std::vector<Case> cases{
      {"after unpacking the second input", 4, BusinessRecord(1) + BusinessRecord(2)},
      {"after the second input's clean-up", 6, BusinessRecord(1) + BusinessRecord(2) + BusinessRecord(3)},
      {"after the last input's clean-up", 15,
       BusinessRecord(1) + BusinessRecord(2) + BusinessRecord(3) + BusinessRecord(4) + BusinessRecord(5)},
  };
  auto inputs = Days(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moment);
    Job& job = MakeJob();
    job.PrepareJob();
    channels.transcript.clear();
    channels.pumps = 0;
    channels.onPump = [&](int pump) {
      if (pump == c.pump) {
        // 3725.9 seconds are shown as 3725 in the message, so the seconds are cut off, not
        // rounded.
        now += std::chrono::milliseconds(3725'900);  // 1 h 2 min 5.9 s
        job.RequestStop();
      }
    };
    std::string merged;
    std::vector<std::string> resultFiles;
    // The "Abgebrochen" status comes while result still exists, so the merged file is read here,
    // before the clean-up removes it.
    channels.onStatus = [&](const std::string& text) {
      if (text.starts_with("Abgebrochen")) {
        merged = ReadFile(work + "result/businesscases.csv");
        for (auto& entry : platform::ListFolder(work + "result/")) resultFiles.push_back(entry.name);
      }
    };
    job.RunJob(inputs, out);
    // The callbacks capture this iteration's case and job, so they are cleared before the next job
    // replaces them.
    channels.onPump = nullptr;
    channels.onStatus = nullptr;

    EXPECT_EQ(merged, kBusinessHeader + c.mergedRecords);
    // The merged file, the two fixed files, the four header-only ones and the marker.
    EXPECT_EQ(resultFiles.size(), 8u);
    EXPECT_FALSE(platform::FileExists(out));
    EXPECT_TRUE(job.Stopped());
    EXPECT_TRUE(WorkingFoldersGone());
    // The last four transcript lines are the stop's status, the return to step 1, 100 and a final
    // pump.
    std::vector<std::string> tail(channels.transcript.end() - 4, channels.transcript.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"status: Abgebrochen nach 3725 Sekunden!", "step: step 1",
                                              "progress: 100", "pump"}));
  }
}

// "Abbrechen" while the total file is written: the window takes it every
// few MiB, and the run ends as a stop, without a total file and with the
// check ended; an older file of that name stays.
TEST_F(RunTest, StopWhileTheTotalFileIsWrittenLeavesNone) {
  // With the check enabled, the test shows that a stop also ends the check.
  checkTotalFile = true;
  WriteFile(out, "older total file");
  // One 9 MiB field makes the total file large enough that a pump comes during its writing.
  const std::string longCase = "\"K1\";\"2026-01-01\";1;\"" + std::string(9 * 1024 * 1024, 'x') + "\"\r\n";
  WriteExport(in + "long.tgz", {{"businesscases.csv", kBusinessHeader + longCase}});
  // The first pump after the status comes before the writing begins, the
  // second from within it.
  for (int pump : {1, 2}) {
    SCOPED_TRACE(pump);
    int pumpsWhileWriting = -1;  // none: not writing
    // Counts pumps from the "Erzeuge Gesamtdatei" status on; any other status sets the count back
    // to -1, so pumps at other times are ignored.
    channels.onStatus = [&](const std::string& text) { pumpsWhileWriting = text == "Erzeuge Gesamtdatei" ? 0 : -1; };
    channels.onPump = [&](int) {
      // Uses the fixture's `job` member, because the local reference is declared below. MakeJob
      // sets the member before any pump comes.
      if (pumpsWhileWriting >= 0 && ++pumpsWhileWriting == pump) job->RequestStop();
    };
    Job& job = MakeJob();
    job.PrepareJob();
    job.RunJob({in + "long.tgz"}, out);
    EXPECT_TRUE(job.Stopped());
    // A stopped run hands over no total file check.
    EXPECT_EQ(job.TakeTotalFileCheck(), nullptr);
    EXPECT_EQ(ReadFile(out), "older total file");
    // A count of four shows that no half-written or temporary total file was left beside the older
    // one.
    EXPECT_EQ(platform::ListFolder(scratch.path()).size(), 4u);  // work, data, in and the older total file
    EXPECT_TRUE(WorkingFoldersGone());
  }
}

// What the window tells of a doubled closing: which inputs held it, from
// the records of their cashpointclosing.csv as the merge read them.
TEST_F(RunTest, ProvenanceNamesEachInputWithItsClosings) {
  const std::string header = "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;Z_BUCHUNGSTAG\r\n";
  WriteExport(in + "a.tgz", {{"cashpointclosing.csv", header + "\"K1\";\"2026-01-01T20:00:00\";1;\"2026-01-01\"\r\n"
                                                                "\"K1\";\"2026-01-02T20:00:00\";2;\"2026-01-02\"\r\n"}});
  WriteExport(in + "b.tgz", {{"businesscases.csv", kBusinessHeader + BusinessRecord(3)}});
  // The entry name starts with a capital C and the line has an unquoted register id. The closing
  // is still listed, with "007" kept as text, leading zeros and all.
  WriteExport(in + "c.tgz", {{"Cashpointclosing.csv", header + "K2;\"2026-01-03T20:00:00\";\"007\"\r\n"}});
  Run({in + "a.tgz", in + "b.tgz", in + "c.tgz"}, out);

  const check::Provenance& provenance = job->Provenance();
  ASSERT_EQ(provenance.inputs.size(), 3u);
  // b.tgz has no closing file, so its list is empty, but it still has its place in the order of
  // the inputs.
  const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
      {in + "a.tgz", {"K1 2026-01-01T20:00:00 1", "K1 2026-01-02T20:00:00 2"}},
      {in + "b.tgz", {}},
      {in + "c.tgz", {"K2 2026-01-03T20:00:00 007"}},
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(provenance.inputs[i].path, expected[i].first);
    std::vector<std::string> closings;
    for (const check::ClosingKeyText& key : provenance.inputs[i].closings) {
      closings.push_back(key.registerId + " " + key.created + " " + key.number);
    }
    EXPECT_EQ(closings, expected[i].second) << expected[i].first;
  }
}

TEST_F(RunTest, LocationsFeedsLocationWithOneHeader) {
  const std::string header = "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;LOC_NAME\r\n";
  std::string first = in + "a.tgz", second = in + "b.tgz";
  // Both names feed location.csv, with the header written once; the plural name does not appear in
  // the total file.
  WriteExport(first, {{"locations.csv", header + "\"K1\";\"t1\";1;\"K\xC3\xB6ln\"\r\n"}});
  WriteExport(second, {{"location.csv", header + "\"K1\";\"t2\";2;\"K\xC3\xB6ln\"\r\n"}});
  Run({first, second}, out);
  auto names = TarNames(out);
  EXPECT_EQ(std::count(names.begin(), names.end(), "locations.csv"), 0);
  EXPECT_EQ(TarEntry(out, "location.csv"),
            header + "\"K1\";\"t1\";1;\"K\xC3\xB6ln\"\r\n\"K1\";\"t2\";2;\"K\xC3\xB6ln\"\r\n");
}

TEST_F(RunTest, OnlyKnownFilesDirectlyInTheExportAreMerged) {
  std::string unknown = in + "unknown.tgz", nested = in + "nested.tgz";
  // Neither notes.txt nor this export's own index.xml reaches the total file; index.xml stays the
  // data folder's copy.
  WriteExport(unknown, {{"notes.txt", "x"}, {"index.xml", "<theirs/>"}});
  // The businesscases.csv inside a folder is not directly in the export, so day 9's record is
  // missing from the merged file.
  WriteExport(nested, {{"export/businesscases.csv", kBusinessHeader + BusinessRecord(9)}});
  Run({DayExport(1), unknown, nested, DayExport(2)}, out);
  EXPECT_EQ(TarEntry(out, "businesscases.csv"), kBusinessHeader + BusinessRecord(1) + BusinessRecord(2));
  EXPECT_EQ(TarEntry(out, "index.xml"), "<DataSet/>");
  auto names = TarNames(out);
  EXPECT_EQ(std::count(names.begin(), names.end(), "notes.txt"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), kWorkingFolderMarker), 0);
}

// Subfolders, pax headers and a folder where a later input needs a file:
// each input's turn ends with temp holding its marker alone, and nothing is
// left after the run.
TEST_F(RunTest, NothingAnInputUnpacksOutlivesItsTurn) {
#ifdef _WIN32
  GTEST_SKIP() << "makes its pax archive with GNU tar, which only the host has";
#endif
  std::string nested = in + "nested.tgz", pax = in + "pax.tar";
  // tse.csv/x unpacks a folder named tse.csv, which would stand where the third input needs its
  // tse.csv file if it were left over.
  WriteExport(nested, {{"tse.csv/x", "x"}, {"sub/x", "x"}, {"export/businesscases.csv", "x"}});
  WriteFile(scratch / "businesscases.csv", kBusinessHeader + BusinessRecord(2));
  // A pax archive is made with GNU tar from the host, so the input carries pax headers.
  ASSERT_EQ(test::RunCommand("tar --format=pax -C " + test::ShellQuote(scratch.path()) + " -cf " +
                             test::ShellQuote(pax) + " businesscases.csv")
                .exitCode,
            0);
  std::string withTse = in + "tse.tgz";
  WriteExport(withTse, {{"tse.csv", kTseHeader + TseRecord(3, "MIIC")}});
  Job& job = MakeJob();
  job.PrepareJob();
  channels.pumps = 0;
  std::vector<std::vector<std::string>> tempAfterTurn;
  channels.onPump = [&](int pump) {
    // Every third pump ends an input's turn, after its clean-up, and temp is listed at that
    // moment.
    if (pump % 3 != 0) return;
    std::vector<std::string> names;
    for (const auto& entry : platform::ListFolder(work + "temp/")) names.push_back(entry.name);
    tempAfterTurn.push_back(names);
  };
  job.RunJob({nested, pax, withTse}, out);
  const std::vector<std::string> markerAlone{kWorkingFolderMarker};
  // One listing for each of the three inputs, and each holds the marker alone.
  EXPECT_EQ(tempAfterTurn, (std::vector<std::vector<std::string>>(3, markerAlone)));
  EXPECT_EQ(TarEntry(out, "businesscases.csv"), kBusinessHeader + BusinessRecord(2));
  EXPECT_EQ(TarEntry(out, "tse.csv"), kTseHeader + TseRecord(3, "MIIC"));
  EXPECT_TRUE(WorkingFoldersGone());
}

// Gives the digest as hex text, in the same form as the provenance.
std::string Sha256Of(const std::string& bytes) {
  platform::Sha256 hash;
  hash.Update(bytes);
  return platform::HexText(hash.Finish());
}

// Taken as the bytes pass, they are the files' own: each input's size and
// SHA-256, the last input's too (which is read twice for its certificate),
// and the total file's, with and without the check while it is written.
TEST_F(RunTest, ProvenanceHoldsTheSizeAndSha256OfEachInputAndOfTheTotalFile) {
  // The second input is the last one and carries a 100000-byte TSE TAR file, so a sizeable file is
  // read twice.
  std::vector<std::string> inputs = {DayExport(1), DayExport(2, {{"TSE_1.tar", std::string(100000, 't')}})};
  // Runs once without the check and once with it, and the provenance must match the files' bytes
  // both times.
  for (bool checking : {false, true}) {
    SCOPED_TRACE(checking);
    checkTotalFile = checking;
    Run(inputs, out);
    const check::Provenance& provenance = job->Provenance();
    ASSERT_EQ(provenance.inputs.size(), inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
      std::string bytes = ReadFile(inputs[i]);
      EXPECT_EQ(provenance.inputs[i].path, inputs[i]);
      EXPECT_EQ(provenance.inputs[i].size, static_cast<int64_t>(bytes.size()));
      EXPECT_EQ(provenance.inputs[i].sha256, Sha256Of(bytes));
    }
    std::string total = ReadFile(out);
    EXPECT_EQ(provenance.totalSize, static_cast<int64_t>(total.size()));
    EXPECT_EQ(provenance.totalSha256, Sha256Of(total));
  }
}

TEST_F(RunTest, TheFirstTarFileOfAnExportIsCopiedAndALaterOneOfTheSameNameWins) {
  // The first export carries two TAR files; only TSE_1.tar is copied, so TSE_2.tar is missing from
  // the total file.
  std::string first = DayExport(1, {{"TSE_1.tar", "first day"}, {"TSE_2.tar", "second file"}});
  std::string second = DayExport(2, {{"TSE_1.tar", "second day"}});
  // Of the same name in other letter case, the later input's content is kept, under the name
  // TSE_1.tar.
  std::string third = DayExport(3, {{"tse_1.TAR", "third day"}});  // the same name, as Windows sees it
  for (size_t held : kHeldBothWays) {
    SCOPED_TRACE(held);
    heldBytes = held;
    // Each run replaces out, so the second pair's result is checked on its own.
    Run({first, second}, out);
    auto names = TarNames(out);
    EXPECT_EQ(std::count(names.begin(), names.end(), "TSE_2.tar"), 0);
    EXPECT_EQ(TarEntry(out, "TSE_1.tar"), "second day");

    Run({first, third}, out);
    names = TarNames(out);
    EXPECT_EQ(std::count(names.begin(), names.end(), "tse_1.TAR"), 0);
    EXPECT_EQ(TarEntry(out, "TSE_1.tar"), "third day");
  }
}

TEST_F(RunTest, AnOptionalFileThatAnInputCarriesIsMergedNotAdded) {
  const std::string header = "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;POS_ZEILE;REF_TYP\r\n";
  // The input's references.csv takes the place of the header-only one rather than adding a second.
  // subitems.csv, which no input carries, stays the header-only file of 205 bytes.
  std::string input = DayExport(1, {{"references.csv", header + "\"K1\";\"t\";1;\"7\";1;\"Transaktion\"\r\n"}});
  Run({input}, out);
  EXPECT_EQ(TarEntry(out, "references.csv"), header + "\"K1\";\"t\";1;\"7\";1;\"Transaktion\"\r\n");
  EXPECT_EQ(TarEntry(out, "subitems.csv").size(), 205u);
}

TEST_F(RunTest, OutputNameIsTakenAsGivenAndAnExistingFileReplaced) {
  // A name without ".tar" is kept exactly as given, and the old content is replaced.
  std::string bare = scratch / "Gesamtdatei";
  WriteFile(bare, "old content");
  Run(Days(1), bare);
  EXPECT_FALSE(platform::FileExists(bare + ".tar"));
  EXPECT_EQ(TarEntry(bare, "businesscases.csv"), kBusinessHeader + BusinessRecord(1));
}

TEST_F(RunTest, TheLastInputsCertificateCompletesEveryRecord) {
  std::string partial = in + "a.tgz", full = in + "b.tgz";
  WriteExport(partial, {{"tse.csv", kTseHeader + TseRecord(1, "MIIC")}});
  // The certificate is split by a CR LF inside its quoted field. The merge joins the parts into
  // "MIIC5TCCAoug" and writes that certificate into every record, day 1's included.
  WriteExport(full, {{"tse.csv", kTseHeader + TseRecord(2, "MIIC5TCC\r\nAoug")}});
  Run({partial, full}, out);
  EXPECT_EQ(TarEntry(out, "tse.csv"), kTseHeader + TseRecord(1, "MIIC5TCCAoug") + TseRecord(2, "MIIC5TCCAoug"));
}

// Failures are never silent: each names the file it concerns, the working
// folders are cleaned up, no total file appears, and step 1 is back. Each
// says its kind and what it concerns, for the window to tell in its words.
class RunFailureTest : public RunTest {
 protected:
  // Inside the catch it checks that the job has stopped running, that the last transcript line is
  // step 1, that the working folders are gone and that no output exists. It returns
  // FailureMessage's text; if nothing is thrown, the test fails and "" is returned.
  std::string RunExpectingFailure(const std::vector<std::string>& inputs, const std::string& output) {
    Job& job = MakeJob();
    job.PrepareJob();
    try {
      job.RunJob(inputs, output);
    } catch (const Error& failure) {
      EXPECT_FALSE(job.IsRunning());
      EXPECT_EQ(channels.transcript.back(), "step: step 1");
      EXPECT_TRUE(WorkingFoldersGone());
      EXPECT_FALSE(platform::FileExists(output));
      // Keeps a copy of the Error so that LastFailureSays can read its kind and subject.
      lastFailure = failure;
      return FailureMessage(failure);
    }
    ADD_FAILURE() << "the run did not fail";
    return "";
  }

  // "kind file | entry | line" of the last failure.
  std::string LastFailureSays() const {
    if (!lastFailure) return "no failure";
    const FailureSubject& subject = lastFailure->subject();
    return std::to_string(static_cast<int>(lastFailure->kind())) + " " + subject.file + " | " + subject.entry +
           " | " + std::to_string(subject.line);
  }
  static std::string Says(FailureKind kind, const std::string& file, const std::string& entry = "",
                          int64_t line = 0) {
    return std::to_string(static_cast<int>(kind)) + " " + file + " | " + entry + " | " + std::to_string(line);
  }

  std::optional<Error> lastFailure;
};

TEST_F(RunFailureTest, EachFailureNamesItsFile) {
  std::string good = DayExport(1);
  std::string damaged = in + "damaged.tar";
  WriteExport(damaged, {{"businesscases.csv", kBusinessHeader + BusinessRecord(1)}}, true);
  // Cutting at 520 bytes keeps the 512-byte header whole and ends the data 8 bytes in, so the
  // failure names the entry with "Stream read error".
  WriteFile(damaged, ReadFile(damaged).substr(0, 520));  // cut inside the entry's data
  // A valid input comes before the damaged one and another after it, yet the failure names only
  // the damaged input.
  EXPECT_EQ(RunExpectingFailure({good, damaged, DayExport(2)}, out),
            damaged + ": businesscases.csv: Stream read error");
  EXPECT_EQ(LastFailureSays(), Says(FailureKind::InputDamaged, damaged, "businesscases.csv"));

  std::string badAmount = in + "amount.tgz";
  WriteExport(badAmount, {{"transactions_vat.csv", "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;UST_SCHLUESSEL;BON_BRUTTO;"
                                                   "BON_NETTO;BON_UST\r\n\"K1\";\"t\";1;\"1\";1;abc;1.00;0.19\r\n"}});
  EXPECT_EQ(RunExpectingFailure({good, badAmount}, out),
            badAmount + ": transactions_vat.csv, line 2: \"abc\" is an invalid float");
  EXPECT_EQ(LastFailureSays(), Says(FailureKind::AmountNotANumber, badAmount, "transactions_vat.csv", 2));

  // Another writer's file with "|" between its fields: the separators are the cause.
  std::string barred = in + "barred.tgz";
  // With "|" between the fields, the whole line is read as one field, so BON_BRUTTO is empty;
  // since "." matches, only the field separator is suggested.
  WriteExport(barred, {{"transactions_vat.csv", "Z_KASSE_ID|Z_ERSTELLUNG|Z_NR|BON_ID|UST_SCHLUESSEL|BON_BRUTTO|"
                                                "BON_NETTO|BON_UST\r\nK1|t|1|1|1|6.38655|5.36685|1.0197\r\n"}});
  EXPECT_EQ(RunExpectingFailure({good, barred}, out),
            barred + ": transactions_vat.csv, line 2: \"\" is an invalid float (the line seems to use the field "
                     "separator \"|\" and the decimal separator \".\"; Kombiva reads fields divided by \";\", the "
                     "decimal separator \".\" and the thousands separator \",\")");
  EXPECT_EQ(LastFailureSays(), Says(FailureKind::SeparatorsDiffer, barred, "transactions_vat.csv", 2));

  // The file is never written, so the failure has only a file and no entry.
  std::string missing = in + "missing.tgz";
  EXPECT_EQ(RunExpectingFailure({good, missing}, out),
            "Could not open gzip compressed file " + missing + ".");
  EXPECT_EQ(LastFailureSays(), Says(FailureKind::InputUnreadable, missing));

  std::string text = in + "notiz.tgz";
  // 2000 bytes of "x" under a .tgz name are refused as neither TAR nor TGZ and counted as damage.
  WriteFile(text, std::string(2000, 'x'));
  EXPECT_EQ(RunExpectingFailure({good, text}, out), "Input " + text + " is not a TAR or TGZ archive.");
  EXPECT_EQ(LastFailureSays(), Says(FailureKind::InputDamaged, text));
}

// The file that can't be written is named, not the input being read.
TEST_F(RunFailureTest, AnInputOutputErrorOfTheMergeIsShownNotSilent) {
  KOMBIVA_SKIP_UNLESS_READ_ONLY_REFUSED();
  Job& job = MakeJob();
  job.PrepareJob();
  // The file is placed after PrepareJob has set up result and is made read-only, so the merge
  // can't write to it.
  WriteFile(work + "result/businesscases.csv", "");
  test::MakeReadOnly(work + "result/businesscases.csv");
  std::string input = DayExport(1);
  try {
    job.RunJob({input}, out);
    FAIL() << "the run did not fail";
  } catch (const Error& failure) {
    EXPECT_EQ(FailureMessage(failure), work + "result/businesscases.csv: Access denied");
    EXPECT_EQ(failure.kind(), FailureKind::NotWritable);
    EXPECT_EQ(failure.subject().file, work + "result/businesscases.csv");
  }
  EXPECT_FALSE(platform::FileExists(out));
}

TEST_F(RunFailureTest, AnOutputInAWorkingFolderIsRefusedBeforeAnythingIsUnpacked) {
  // TEMP2 does not exist on a case-sensitive file system, yet it is refused like temp2, so the
  // names are compared regardless of letter case.
  for (const char* folder : {"temp", "result", "TEMP2"}) {
    SCOPED_TRACE(folder);
    channels.transcript.clear();
    std::string message = RunExpectingFailure(Days(1), work + folder + "/out.tar");
    EXPECT_NE(message.find("working folder"), std::string::npos) << message;
    for (const auto& line : channels.transcript) EXPECT_FALSE(line.starts_with("status: Bearbeite")) << line;
  }
}

// The total file would take the place of what has its name: a folder, a
// device or a FIFO there is refused before anything is unpacked.
TEST_F(RunFailureTest, AnOutputThatIsNoFileIsRefusedBeforeAnythingIsUnpacked) {
  // A folder bears the output's name; the special file is NUL on Windows and a FIFO elsewhere.
  platform::CreateFolders(scratch / "folder.tar");
#ifdef _WIN32
  const std::string special = "NUL";
#else
  const std::string special = scratch / "fifo.tar";
  ASSERT_EQ(::mkfifo(special.c_str(), 0600), 0);
#endif
  for (const auto& [output, message] : {std::pair{scratch / "folder.tar", " is a folder."},
                                        std::pair{special, " is not a regular file."}}) {
    SCOPED_TRACE(output);
    Job& job = MakeJob();
    job.PrepareJob();
    channels.transcript.clear();
    try {
      job.RunJob(Days(1), output);
      ADD_FAILURE() << "the run did not fail";
    } catch (const Error& refusal) {
      EXPECT_EQ(std::string(refusal.what()), "The total file " + output + message);
      EXPECT_EQ(refusal.kind(), FailureKind::OutputRefused);
      EXPECT_EQ(refusal.subject().file, output);
    }
    for (const auto& line : channels.transcript) EXPECT_FALSE(line.starts_with("status: Bearbeite")) << line;
    EXPECT_TRUE(WorkingFoldersGone());
    // Whatever bore the name stays as it was and is not replaced by a file.
    EXPECT_NE(platform::KindOf(output), platform::PathKind::File);
  }
}

#ifndef _WIN32  // needs POSIX links or FIFOs
TEST_F(RunFailureTest, InputsThatCantBeReadAsFilesAndAnOutputThatIsAnInputAreRefusedAtOnce) {
  std::string fifo = in + "fifo.tgz";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string day = DayExport(1);
  std::string dayBytes = ReadFile(day);
  // DAY1.TGZ need not exist; it is refused because it names day1.tgz in other letter case.
  std::string upperCaseDay = in + "DAY1.TGZ";  // the same file in other letter case
  struct Case {
    std::vector<std::string> inputs;
    std::string output;
    std::string message;
  };
  // A FIFO, a device and a folder are each refused as inputs before any input is unpacked.
  const Case cases[] = {
      {{day, fifo}, out, "Input " + fifo + " is not a regular file (a folder, a device or a pipe)."},
      {{"/dev/null", day}, out, "Input /dev/null is not a regular file (a folder, a device or a pipe)."},
      {{day, in}, out, "Input " + in + " is not a regular file (a folder, a device or a pipe)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    channels.transcript.clear();
    EXPECT_EQ(RunExpectingFailure(c.inputs, c.output), c.message);
    for (const auto& line : channels.transcript) EXPECT_FALSE(line.starts_with("status: Bearbeite")) << line;
  }
  Job& job = MakeJob();
  job.PrepareJob();
  channels.transcript.clear();
  std::string message = "no error";
  try {
    job.RunJob({DayExport(2), day}, upperCaseDay);
  } catch (const Error& failure) {
    message = failure.what();
  }
  EXPECT_EQ(message, "The total file " + upperCaseDay + " would replace the input " + day + ". Choose another name.");
  for (const auto& line : channels.transcript) EXPECT_FALSE(line.starts_with("status: Bearbeite")) << line;
  EXPECT_TRUE(WorkingFoldersGone());
  // The refused run leaves the input's bytes unchanged.
  EXPECT_EQ(ReadFile(day), dayBytes);
}
#endif

// Ctrl-C can't wait for the end of an input: it is honoured between the
// entries of an input and between the files of the total file, and the run
// ends as after "Abbrechen".
TEST_F(RunTest, AnInterruptionStopsTheRunAtOnceAndKeepsAnOlderTotalFile) {
  WriteFile(out, "older total file");
  // One interruption comes while the second input is read, and one while the total file is
  // written.
  for (const std::string& when : {std::string("Bearbeite Datei day2.tgz"), std::string("Erzeuge Gesamtdatei")}) {
    SCOPED_TRACE(when);
    interrupted = false;
    channels.transcript.clear();
    // interrupted turns true at the chosen status and stays true, and the job reads it through
    // settings.interrupted.
    channels.onStatus = [&](const std::string& text) { interrupted = interrupted || text == when; };
    Job& job = MakeJob();
    job.PrepareJob();
    job.RunJob(Days(3), out);
    EXPECT_TRUE(job.Stopped());
    EXPECT_TRUE(std::any_of(channels.transcript.begin(), channels.transcript.end(),
                            [](const std::string& line) { return line.starts_with("status: Abgebrochen nach "); }));
    EXPECT_EQ(ReadFile(out), "older total file");
    EXPECT_EQ(platform::ListFolder(scratch.path()).size(), 4u);  // work, data, in and the older total file
    EXPECT_TRUE(WorkingFoldersGone());
  }
}

// The check reads the total file's bytes as they are written, on a thread
// of its own, and finds what a check of the finished file finds.
TEST_F(RunTest, TheCheckWhileWritingFindsWhatTheCheckOfTheWrittenFileFinds) {
  checkTotalFile = true;
  // The example exports use "," as the decimal separator and "." as the thousands separator.
  separators = {',', '.'};
  std::vector<std::string> inputs = Days(2);
  for (const auto& entry : platform::ListFolder(test::SourceFolder() + "examples/")) {
    if (entry.name.ends_with(".tgz")) inputs.push_back(test::SourceFolder() + "examples/" + entry.name);
  }
  // Merging the last example twice doubles its closing and its receipts, which gives the
  // closing-doubled finding.
  inputs.push_back(inputs.back());  // a closing twice, and its receipts
  Run(inputs, out);
  std::unique_ptr<PlacedTotalFile> placed = job->TakeTotalFileCheck();
  ASSERT_NE(placed, nullptr);
  auto asJson = [](const check::CheckResult& result) {
    return check::FindingsAsJson(result.findings, check::DecideVerdict(result.findings, result.summary, {}));
  };
  std::string json = asJson(placed->checking().Result());
  // Both results are turned into JSON with the same verdict, so any difference between the two
  // checks shows up here.
  EXPECT_EQ(json, asJson(check::CheckTotalFile(out)));
  // These rules must be present, so the comparison above is not between two empty results.
  for (const char* rule : {"field-count", "closing-doubled", "max-length"}) {
    EXPECT_NE(json.find("\"rule\": \"" + std::string(rule) + "\""), std::string::npos) << rule;
  }
  // The check is handed over once; a second take gives null.
  EXPECT_EQ(job->TakeTotalFileCheck(), nullptr);
}

// Ctrl-C between the total file's files ends its check unfinished; nothing
// waits for the other.
TEST_F(RunTest, AnInterruptionWhileTheTotalFileIsWrittenEndsItsCheck) {
  checkTotalFile = true;
  WriteFile(out, "older total file");
  bool writing = false;
  int asked = 0;
  channels.onStatus = [&](const std::string& text) { writing = writing || text == "Erzeuge Gesamtdatei"; };
  // The && short-circuits, so `asked` counts only while writing, and the third ask after writing
  // began answers yes.
  interruption = [&] { return writing && ++asked == 3; };
  Job& job = MakeJob();
  job.PrepareJob();
  job.RunJob(Days(3), out);
  EXPECT_TRUE(job.Stopped());
  EXPECT_EQ(job.TakeTotalFileCheck(), nullptr);
  EXPECT_EQ(ReadFile(out), "older total file");
}

TEST_F(RunFailureTest, TheWindowCanStartAgainAfterAFailure) {
  std::string missing = in + "missing.tgz";
  RunExpectingFailure({missing}, out);
  // The same job is prepared again and runs, so a failure leaves it ready for another start.
  job->PrepareJob();
  job->RunJob(Days(1), out);
  EXPECT_EQ(TarEntry(out, "businesscases.csv"), kBusinessHeader + BusinessRecord(1));
}

TEST_F(RunTest, ASecondJobOnTheSameWorkingFoldersIsRefusedWhileTheFirstHoldsThem) {
  Job& first = MakeJob();
  first.PrepareJob();
  RecordingChannels otherChannels;
  // A second job with the same working folder and default settings otherwise.
  Job second(JobSettings{work, data, '.', ','}, otherChannels);
  try {
    second.PrepareJob();
    FAIL() << "two jobs prepared the same working folders";
  } catch (const Error& refusal) {
    EXPECT_NE(std::string(refusal.what()).find("Another Kombiva job"), std::string::npos);
    EXPECT_EQ(refusal.kind(), FailureKind::WorkingFoldersBusy);
  }
  first.RunJob(Days(1), out);
  // Once the first run has ended, its hold on the folders is released, and the second job can
  // prepare.
  second.PrepareJob();  // free again once the first run has ended
  second.RunJob(Days(1), scratch / "second.tar");
  EXPECT_TRUE(platform::FileExists(scratch / "second.tar"));
}

// The folders of a killed run: marked, and its lock file stayed behind.
TEST_F(RunTest, AStaleCertificateFileInTemp2NeverFeedsANewJob) {
  // Sets up temp2 as a killed run would leave it: the marker, a lock file and a tse.csv with a
  // STALE certificate.
  platform::CreateFolders(work + "temp2");
  WriteFile(work + "temp2/" + kWorkingFolderMarker, "");
  WriteFile(work + "kombiva.lock", "");
  WriteFile(work + "temp2/tse.csv", "header\r\n1;2;3;4;5;6;7;8;9;\"STALE\";\"\"\r\n");
  const std::string header = "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;TSE_ID;X;X;X;X;TSE_PUBLIC_KEY;TSE_ZERTIFIKAT_I;TSE_ZERTIFIKAT_II\r\n";
  std::string withTse = in + "a.tgz";
  WriteExport(withTse, {{"tse.csv", header + "1;2;3;4;5;6;7;8;\"QUJD\";\"\";\"\"\r\n"}});
  Run({withTse, DayExport(1)}, out);
  // The input's empty certificate is kept, so the stale file fed nothing into the total file.
  EXPECT_EQ(TarEntry(out, "tse.csv"), header + "1;2;3;4;5;6;7;8;\"QUJD\";\"\";\"\"\r\n");
}


// Kombiva's clean-up must never reach files it didn't make: every folder is
// looked at before any is emptied.
class WorkingFolderSafetyTest : public RunTest {
 protected:
  // Expects PrepareJob to throw WorkingFolderRefused and returns its message; if nothing is
  // thrown, the test fails and "" is returned.
  std::string PrepareExpectingRefusal() {
    Job& job = MakeJob();
    try {
      job.PrepareJob();
    } catch (const Error& refusal) {
      EXPECT_EQ(refusal.kind(), FailureKind::WorkingFolderRefused);
      return refusal.what();
    }
    ADD_FAILURE() << "the job was prepared";
    return "";
  }
};

TEST_F(WorkingFolderSafetyTest, ForeignFilesInAWorkingFolderAreRefusedBeforeAnythingIsDeleted) {
  for (const char* foreign : {"temp", "temp2", "result"}) {
    SCOPED_TRACE(foreign);
    for (const char* folder : {"temp", "temp2", "result"}) {
      platform::CreateFolders(work + folder);
      // One folder in each iteration lacks the marker. All three keep mine.txt, so the folders
      // that do have a marker must not have been emptied before the refusal either.
      if (std::string(folder) != foreign) WriteFile(work + folder + "/" + kWorkingFolderMarker, "");
      WriteFile(work + folder + "/mine.txt", folder);
    }
    std::string message = PrepareExpectingRefusal();
    EXPECT_NE(message.find(work + foreign + " holds files that Kombiva did not put there"), std::string::npos)
        << message;
    for (const char* folder : {"temp", "temp2", "result"}) EXPECT_EQ(ReadFile(work + folder + "/mine.txt"), folder);
    // A refused preparation leaves no lock file.
    EXPECT_FALSE(platform::FileExists(work + "kombiva.lock"));
    // Everything is removed so the next iteration starts from nothing.
    platform::RemoveFolderTree(work);
  }
}

#ifndef _WIN32  // needs POSIX links or FIFOs
TEST_F(WorkingFolderSafetyTest, ALinkedWorkingFolderIsRefusedAndNothingOutsideChanges) {
  std::string outside = scratch / "outside/";
  platform::CreateFolders(outside);
  WriteFile(outside + "mine.csv", "keep");
  platform::CreateFolders(work);
  WriteFile(work + "kombiva.lock", "");  // a killed run's lock file makes no difference
  for (const char* folder : {"temp", "temp2", "result"}) {
    SCOPED_TRACE(folder);
    // Each working folder in turn is a link to `outside`, and it is unlinked again at the end of
    // the iteration.
    ASSERT_EQ(::symlink(outside.c_str(), (work + folder).c_str()), 0);
    std::string message = PrepareExpectingRefusal();
    EXPECT_NE(message.find(work + folder + " is a link"), std::string::npos) << message;
    // `outside` still holds only mine.csv, so nothing was added there or removed from it.
    EXPECT_EQ(platform::ListFolder(outside).size(), 1u);
    EXPECT_EQ(ReadFile(outside + "mine.csv"), "keep");
    ::unlink((work + folder).c_str());
  }
}
#endif

// Any other failure to take the lock than another job's holding it ends
// the preparation, naming the lock file: nothing is emptied without it.
TEST_F(WorkingFolderSafetyTest, ALockFileThatCantBeTakenFailsThePreparationAndNothingIsEmptied) {
  platform::CreateFolders(work + "result");
  WriteFile(work + "result/" + kWorkingFolderMarker, "");
  WriteFile(work + "result/lines.csv", "a killed run's");
  // A folder stands where the lock file goes, so the lock can't be taken.
  platform::CreateFolders(work + "kombiva.lock");  // a folder has its name
  std::string message = PrepareExpectingRefusal();
  EXPECT_TRUE(message.starts_with("Unable to lock file \"" + work + "kombiva.lock\": ")) << message;
  EXPECT_EQ(ReadFile(work + "result/lines.csv"), "a killed run's");
  // The folder standing in for the lock file stays as it was.
  EXPECT_TRUE(platform::FolderExists(work + "kombiva.lock"));
}

TEST_F(RunTest, AJobThatWontRunRemovesTheFoldersItPrepared) {
  MakeJob().PrepareJob();
  // PrepareJob has copied the fixed data files into result.
  ASSERT_TRUE(platform::FileExists(work + "result/index.xml"));
  job.reset();  // the window closes before a run
  EXPECT_TRUE(WorkingFoldersGone());
  EXPECT_FALSE(platform::FileExists(work + "kombiva.lock"));

  Job& kept = MakeJob();
  kept.PrepareJob();
  // Release cleans the folders as the destructor does and frees the lock, so the other job can
  // prepare.
  kept.Release();
  EXPECT_TRUE(WorkingFoldersGone());
  RecordingChannels otherChannels;
  Job other(JobSettings{work, data, '.', ','}, otherChannels);
  other.PrepareJob();  // the folders are free again
  other.RunJob(Days(1), out);
  EXPECT_TRUE(platform::FileExists(out));
}

TEST_F(RunTest, AMissingDataFileFailsThePreparationNamingIt) {
  ::unlink((data + "index.xml").c_str());
  Job& job = MakeJob();
  try {
    job.PrepareJob();
    FAIL() << "the job was prepared without index.xml";
  } catch (const Error& failure) {
    EXPECT_EQ(std::string(failure.what()), "Unable to copy file \"" + data + "index.xml\" to \"" + work + "result" +
                                               platform::kPathSeparator + "index.xml\": " +
                                               test::OsText("No such file or directory", 2));
  }
  EXPECT_TRUE(WorkingFoldersGone());
  EXPECT_FALSE(platform::FileExists(work + "kombiva.lock"));
}

TEST_F(RunFailureTest, AFailedCopyOfTheTseTarFileNamesFileAndReason) {
  std::string input = DayExport(1, {{"TSE_1.tar", "tse export"}});
  for (size_t held : kHeldBothWays) {
    SCOPED_TRACE(held);
    heldBytes = held;
    Job& job = MakeJob();
    job.PrepareJob();
    // A folder named TSE_1.tar is made after PrepareJob, so the copy has to fail.
    platform::CreateFolders(work + "result/TSE_1.tar");  // the copy can't replace a folder
    try {
      job.RunJob({input}, out);
      ADD_FAILURE() << "the run did not fail";
    } catch (const Error& failure) {
      const std::string separator(1, platform::kPathSeparator);
      // The message names the copy from temp whether the file was held in memory or not.
      EXPECT_EQ(FailureMessage(failure), "Unable to copy file \"" + work + "temp" + separator + "TSE_1.tar\" to \"" +
                                             work + "result" + separator + "TSE_1.tar\": " +
                                             test::OsText("Is a directory", 5));
      EXPECT_EQ(failure.kind(), FailureKind::NotWritable);
    }
    EXPECT_TRUE(WorkingFoldersGone());
  }
}

// A full disk is not the input's fault: the message names the file written.
TEST_F(RunFailureTest, AWriteErrorWhileUnpackingNamesReasonAndFileWritten) {
  KOMBIVA_SKIP_WITHOUT_FILE_SIZE_LIMIT();
  std::string input = DayExport(1, {{"lines.csv", std::string(200000, 'x')}});
  heldBytes = 0;  // the last input's files go into temp2 at once
  std::string message;
  {
    // The limit of 100000 bytes is less than the 200000-byte lines.csv. It ends with this block,
    // before the checks.
    test::FileSizeLimit limit(100000);
    message = RunExpectingFailure({input}, out);
  }
  // The file that was being written is named, not the input, and the failure counts as a full
  // medium.
  EXPECT_EQ(message, "Stream write error: File too large (" + work + "temp2/lines.csv)");
  EXPECT_EQ(LastFailureSays(), Says(FailureKind::DiskFull, work + "temp2/lines.csv"));  // a file size limit is a full medium
}

// The run's findings, a line each: severity, rule, input (without its
// folder), text.
// The run's findings but the corrections of the merge, which a test of
// their own looks at.
std::string NotedFindingsOf(const Job& job, const std::string& inputFolder) {
  std::string noted;
  for (const auto* group : job.RunFindings().Groups()) {
    if (group->rule >= check::RuleId::ColumnRenamed && group->rule <= check::RuleId::HeaderFileAdded) continue;
    for (const auto& place : group->places) {
      noted += std::string(check::SeverityName(group->severity)) + " " + std::string(check::RuleFor(place.rule).name) +
               " " + place.file.substr(inputFolder.size()) + ": " + place.text + "\n";
    }
  }
  return noted;
}

// What the run notes for the Prüfbericht: an input chosen twice (the same
// bytes under another name), an input without files, files that are not
// part of the export (not the input's own index.xml and DTD), and which of
// several TAR files went in.
TEST_F(RunTest, RunFindingsNoteWhatTheMergeAcceptsQuietly) {
  // The input's own index.xml and DTD are not noted; notes.txt is left out; b.tar and A.tar are
  // several TAR files.
  std::string first = DayExport(1, {{"index.xml", "<x/>"}, {"gdpdu-01-09-2004.dtd", ""}, {"notes.txt", "n"},
                                    {"b.tar", "x"}, {"A.tar", "y"}});
  std::string copy = in + "copy.tgz";
  // The same bytes under another name: an error, because the records are doubled.
  WriteFile(copy, test::ReadFile(first));
  std::string empty = in + "empty.tar";
  // 10240 zero bytes are twenty blocks: a TAR file with no entries.
  WriteFile(empty, std::string(10240, '\0'));  // a TAR file without entries
  for (size_t held : kHeldBothWays) {
    SCOPED_TRACE(held);
    heldBytes = held;
    Run({first, DayExport(2), copy, empty}, out);
    std::string noted = NotedFindingsOf(*job, in);
    // The findings come grouped by rule, and within a rule in the order of the inputs.
    EXPECT_EQ(noted,
              "error input-twice copy.tgz: Gleicher Inhalt wie day1.tgz; seine Datensätze stehen doppelt in der "
              "Gesamtdatei\n"
              "note input-empty empty.tar: Die Eingabedatei enthält keine Dateien\n"
              "note file-left-out day1.tgz: notes.txt ausgelassen\n"
              "note file-left-out copy.tgz: notes.txt ausgelassen\n"
              "note several-tar-files day1.tgz: Mehrere TAR-Dateien: A.tar übernommen, b.tar nicht\n"
              "note several-tar-files copy.tgz: Mehrere TAR-Dateien: A.tar übernommen, b.tar nicht\n");
  }
}

// One TAR entry as any writer lays it out: its header and its data blocks.
std::string TarEntry(const std::string& name, TFileType type, const std::string& data = "") {
  TTarDirRec entry;
  ClearDirRec(entry);
  entry.Name = name;
  entry.FileType = type;
  entry.Size = static_cast<int64_t>(data.size());
  entry.Magic = "ustar";
  MemoryStream header;
  WriteTarHeader(header, entry);
  std::string padding((512 - data.size() % 512) % 512, '\0');
  return header.Bytes() + data + padding;
}

// What the unpacking passes over or turns into an empty file, and TAR data
// that ends without its end marker, are noted for the Prüfbericht.
TEST_F(RunTest, RunFindingsNoteWhatTheUnpackingAcceptsQuietly) {
  std::string input = in + "odd.tar";
  // An entry that climbs out with "../", a symbolic link, and a Ctrl-Z (0x1A) before day 2's
  // record. No end marker follows, so the input counts as unterminated.
  WriteFile(input, TarEntry("../x.csv", TFileType::ftNormal, "x") + TarEntry("link", TFileType::ftSymbolicLink) +
                       TarEntry("businesscases.csv", TFileType::ftNormal,
                                kBusinessHeader + BusinessRecord(1) + "\x1A" + BusinessRecord(2)));
  for (size_t held : kHeldBothWays) {
    SCOPED_TRACE(held);
    heldBytes = held;
    Run({input}, out);
    std::string noted = NotedFindingsOf(*job, in);
    EXPECT_EQ(noted,
              "note input-unterminated odd.tar: Die TAR-Daten enden ohne Endemarke; die Datei ist vielleicht unvollständig\n"
              "note entry-skipped odd.tar: ../x.csv übersprungen\n"
              "note entry-converted odd.tar: link als leere Datei übernommen\n"
              "note ctrl-z-rest odd.tar: businesscases.csv: " + std::to_string(1 + BusinessRecord(2).size()) +
                  " Bytes ab dem Strg-Z nicht übernommen\n"
              "note file-left-out odd.tar: link ausgelassen\n");
  }
}

// The edges of the TAR format in an input, each as the archive layer
// takes it and the merge then sees it: honoured, or noted where records
// are lost or something is passed over. Held in memory and in temp alike.
TEST_F(RunTest, TheEdgesOfAnInputsArchiveAreMergedOrNoted) {
  using test::DataBlocks;
  using test::EndMarker;
  using test::HeaderBlock;
  const std::string day1 = kBusinessHeader + BusinessRecord(1), day2 = kBusinessHeader + BusinessRecord(2);
  // Builds a regular file: a header of type '0' and its data in whole blocks.
  auto file = [](const std::string& name, const std::string& data) {
    return HeaderBlock(name, '0', static_cast<int64_t>(data.size())) + DataBlocks(data);
  };
  struct Case {
    const char* what;
    std::string archive;
    std::string merged;  // businesscases.csv of the total file
    std::string noted;
  };
  const Case cases[] = {
      {"a GNU long name", test::GnuLongNameEntry('L', "businesscases.csv") + file("@LongLink-decoy", day1) + EndMarker(),
       day1, ""},
      {"a pax path over a decoy name",
       test::PaxHeaderEntry(test::PaxRecord("path", "businesscases.csv")) + file("zz_decoy.csv", day1) + EndMarker(),
       day1, ""},
      {"a ustar prefix: an older file in a folder",
       file("businesscases.csv", day1) + test::UstarHeader("old_folder", "businesscases.csv", static_cast<int64_t>(day2.size())) +
           DataBlocks(day2) + EndMarker(),
       day1,
       "warning file-left-out in.tar: old_folder/businesscases.csv ausgelassen: liegt in einem Ordner; seine "
       "Datensätze fehlen in der Gesamtdatei\n"
       "note file-left-out in.tar: Ordner old_folder mit seinem Inhalt ausgelassen\n"},
      {"another archive behind the end marker", file("businesscases.csv", day1) + EndMarker() + file("lines.csv", "l") + EndMarker(),
       day1, "warning data-after-end in.tar: Hinter der Endemarke stehen weitere TAR-Einträge; kein Leser liest sie\n"},
      {"bytes behind the end marker", file("businesscases.csv", day1) + EndMarker() + "rest",
       day1, "note data-after-end in.tar: Hinter der Endemarke stehen weitere Daten; kein Leser liest sie\n"},
      {"a later entry of the same name",
       file("businesscases.csv", day1) + file("BUSINESSCASES.CSV", day2) + file("notes.txt", "a") + file("./notes.txt", "b") +
           EndMarker(),
       day2,
       "warning entry-replaced in.tar: BUSINESSCASES.CSV ersetzt den früheren Eintrag businesscases.csv gleichen Namens\n"
       "note file-left-out in.tar: notes.txt ausgelassen\n"
       "note entry-replaced in.tar: ./notes.txt ersetzt den früheren Eintrag notes.txt gleichen Namens\n"},
      {"a base-256 size", test::Base256Header("businesscases.csv", static_cast<int64_t>(day1.size())) + DataBlocks(day1) +
                              EndMarker(),
       day1, ""},
      {"names that Windows refuses", file("CON", "c") + file("sub/a:b.csv", "x") + file("businesscases.csv", day1) + EndMarker(),
       day1,
       "note entry-skipped in.tar: CON übersprungen: unter Windows unzulässiger Name\n"
       "note entry-skipped in.tar: sub/a:b.csv übersprungen: unter Windows unzulässiger Name\n"},
  };
  std::string input = in + "in.tar";
  // The input is rewritten for each case, and every case runs both held in memory and in temp.
  for (size_t held : kHeldBothWays) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (held ? ", held" : ", in temp"));
      heldBytes = held;
      WriteFile(input, c.archive);
      Run({input}, out);
      EXPECT_EQ(TarEntry(out, "businesscases.csv"), c.merged);
      EXPECT_EQ(NotedFindingsOf(*job, in), c.noted);
    }
  }
}

// Where an input's archive can't be read as it stands, or a line can't be
// held, the run fails with the kind of the failure and what it concerns.
TEST_F(RunFailureTest, EdgesThatWouldLoseRecordsFailTheRun) {
  using test::DataBlocks;
  using test::EndMarker;
  using test::HeaderBlock;
  const std::string day1 = kBusinessHeader + BusinessRecord(1);
  auto file = [](const std::string& name, const std::string& data) {
    return HeaderBlock(name, '0', static_cast<int64_t>(data.size())) + DataBlocks(data);
  };
  const std::string vatHeader = "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;UST_SCHLUESSEL;BON_BRUTTO;BON_NETTO;BON_UST\r\n";
  // The extra field alone has kLineLimitBytes bytes, so the line is longer than the limit.
  const std::string longVatLine = "K1;D;1;7;1;10.00;8.40;1.60;" + std::string(kLineLimitBytes, 'v') + "\r\n";
  std::string input = in + "in.tar";
  struct Case {
    const char* what;
    std::string archive;
    std::string message;  // after "<input>: " where it doesn't name the input
    std::string says;
  };
  const Case cases[] = {
      {"a header without a name", file("businesscases.csv", day1) + HeaderBlock("", '0', 0) + file("lines.csv", "l") + EndMarker(),
       "TAR archive " + input + " is damaged: a header without a name at byte 1024.", Says(FailureKind::InputDamaged, input)},
      {"a sparse file", file("businesscases.csv", day1) + HeaderBlock("lines.csv", 'S', 1) + DataBlocks("s") + EndMarker(),
       "TAR archive " + input + " holds the sparse file \"lines.csv\", which Kombiva does not unpack.",
       Says(FailureKind::InputDamaged, input, "lines.csv")},
      {"a long name with no entry after it", file("businesscases.csv", day1) + test::GnuLongNameEntry('L', "x.csv") + EndMarker(),
       "TAR archive " + input + " is damaged: a long name or pax header with no entry after it at byte 1024.",
       Says(FailureKind::InputDamaged, input)},
      {"a line of transactions_vat.csv beyond the limit",
       file("transactions_vat.csv", vatHeader + longVatLine) + EndMarker(),
       input + ": transactions_vat.csv, line 2: line longer than 16 MiB",
       Says(FailureKind::LineTooLong, input, "transactions_vat.csv", 2)},
  };
  for (size_t held : kHeldBothWays) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (held ? ", held" : ", in temp"));
      heldBytes = held;
      WriteFile(input, c.archive);
      EXPECT_EQ(RunExpectingFailure({input}, out), c.message);
      EXPECT_EQ(LastFailureSays(), c.says);
    }
  }
}

}  // namespace
}  // namespace kombiva
