/*
 * Windows-only tests that check how line files and whole merge runs behave when another process
 * holds a file open without sharing, when a file is read-only, when paths contain umlauts, when
 * archive entry names contain backslashes, and when the user's registry separators change.
 * RunPlace builds a work and data folder and drives a Job through PrepareJob and then RunJob, with
 * an optional hook between the two. NoChannels discards every bit of run feedback. ForeignWriter
 * and InternationalSettings are scoped helpers that release the handle or restore the registry
 * values in their destructors. The regional tests start the command-line program as a new process
 * for each setting.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/export_builder.h"
#include "app/failure_message.h"
#include "app/job.h"
#include "app/run_channels.h"
#include "base/error.h"
#include "merge/errors.h"
#include "merge/line_file.h"
#include "platform/file_system.h"
#include "support/test_support.h"

namespace kombiva {
namespace {

using test::ScratchFolder;
using test::TarEntry;
using test::WriteExport;
using test::WriteFile;

// Another program's handle that writes the file and shares it with no one.
class ForeignWriter {
 public:
  // Share mode 0 keeps any other handle from opening the file while this one is held, and
  // OPEN_ALWAYS creates the file if it is missing; on failure the handle is INVALID_HANDLE_VALUE,
  // which IsOpen checks.
  explicit ForeignWriter(const std::string& path)
      : handle_(::CreateFileW(platform::WideNativePath(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~ForeignWriter() {
    if (IsOpen()) ::CloseHandle(handle_);
  }
  // Copying is deleted so that exactly one object closes the handle.
  ForeignWriter(const ForeignWriter&) = delete;
  ForeignWriter& operator=(const ForeignWriter&) = delete;
  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// Every callback is empty, so runs in these tests report no status, progress or steps.
class NoChannels : public RunChannels {
 public:
  void ShowStatus(const std::string&) override {}
  void ShowProgress(int) override {}
  void ShowStep(JobStep) override {}
  void PumpEvents() override {}
};

const std::string kBusinessHeader = "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;GV_TYP\r\n";
const std::string kBusinessRecord = "\"K1\";\"2026-01-01\";1;\"Umsatz\"\r\n";

// One run with its own data folder; `work` and the paths may hold any name.
struct RunPlace {
  // Only the data folder is created here, holding index.xml and the DTD file; the work folder is
  // left to the job.
  explicit RunPlace(const std::string& base) : work(base + "work/"), data(base + "data/") {
    platform::CreateFolders(data);
    WriteFile(data + "index.xml", "<DataSet/>");
    WriteFile(data + "gdpdu-01-09-2004.dtd", "<!ELEMENT DataSet ANY>");
  }
  // `beforeRun` comes between the job's preparation and its run.
  void Run(const std::vector<std::string>& inputs, const std::string& output,
           const std::function<void()>& beforeRun = [] {}) {
    // A fresh Job is built on each call, so every Run goes through PrepareJob before the hook and
    // RunJob.
    Job job(JobSettings{work, data, ',', '.'}, channels);
    job.PrepareJob();
    beforeRun();
    job.RunJob(inputs, output);
  }
  std::string work, data;
  NoChannels channels;
};

TEST(SharingTest, AFileAnotherProgramWritesIsAccessDeniedToTheLineFiles) {
  ScratchFolder folder;
  std::string path = folder / "lines.csv";
  ForeignWriter other(path);
  ASSERT_TRUE(other.IsOpen());
  // Each of the three open modes is called through a member-function pointer on a new LineFile;
  // every one must throw InOutError with code 5, reason "Access denied" and the path as its
  // subject.
  for (auto open : {&LineFile::OpenRead, &LineFile::OpenWrite, &LineFile::OpenAppend}) {
    LineFile file;
    try {
      (file.*open)(path);
      ADD_FAILURE() << "opened a file another program writes";
    } catch (const InOutError& error) {
      EXPECT_EQ(error.code(), 5);
      EXPECT_EQ(error.reason(), "Access denied");
      EXPECT_EQ(error.subject().file, path);
    }
  }
}

TEST(SharingTest, ARunEndsNamingTheFileAnotherProgramWrites) {
  ScratchFolder scratch;
  RunPlace place(scratch.path());
  std::string input = scratch / "day1.tgz", out = scratch / "Gesamt.tar";
  WriteExport(input, {{"businesscases.csv", kBusinessHeader + kBusinessRecord}});
  // The writer sits in an optional so it is created inside the hook, after PrepareJob, and stays
  // open past the run's failure until the test ends.
  std::optional<ForeignWriter> other;
  try {
    place.Run({input}, out, [&] {
      // Holding the result file open without sharing makes the run fail on it; the expected
      // message has a backslash after "result", so the failure names the path in native form.
      other.emplace(place.work + "result/businesscases.csv");
      ASSERT_TRUE(other->IsOpen());
    });
    FAIL() << "the run did not fail";
  } catch (const Error& failure) {
    EXPECT_EQ(FailureMessage(failure), place.work + "result\\businesscases.csv: Access denied");
  }
  // A failed run must leave no output archive behind.
  EXPECT_FALSE(platform::FileExists(out));
}

TEST(ReadOnlyTest, AReadOnlyFileIsAccessDeniedToTheLineFiles) {
  // The macro skips this test unless writes to read-only files are refused here.
  KOMBIVA_SKIP_UNLESS_READ_ONLY_REFUSED();
  ScratchFolder folder;
  std::string path = folder / "ro.csv";
  WriteFile(path, "keep");
  test::MakeReadOnly(path);
  LineFile file;
  try {
    file.OpenAppend(path);
    FAIL() << "opened a read-only file for writing";
  } catch (const InOutError& error) {
    EXPECT_EQ(error.code(), 5);
    EXPECT_EQ(error.reason(), "Access denied");
  }
  // The refused open must leave the file's content unchanged.
  EXPECT_EQ(test::ReadFile(path), "keep");
}

// Ü, ö and ß in the working base, the input and the output.
TEST(NamesTest, UmlautsInEveryPathOfARun) {
  ScratchFolder scratch;
  // The literals are split after each byte escape because a hex escape keeps consuming hex digits:
  // without the split, "\x9C" followed by "b" would be read as one escape.
  std::string base = scratch / "\xC3\x9C" "bergabe K\xC3\xB6ln/";
  platform::CreateFolders(base);
  RunPlace place(base + "Arbeitsplatz Stra\xC3\x9F" "e/");
  std::string input = base + "Tagesabschl\xC3\xBC" "sse 01.tgz", out = base + "Gesamtdatei \xC3\xA4.tar";
  WriteExport(input, {{"businesscases.csv", kBusinessHeader + kBusinessRecord}});
  place.Run({input}, out);
  EXPECT_EQ(TarEntry(out, "businesscases.csv"), kBusinessHeader + kBusinessRecord);
  // After a successful run no temp folder remains in the work folder.
  EXPECT_FALSE(platform::FolderExists(place.work + "temp"));
}

// "\" separates folders on Windows, in entry names too: nested files are not
// merged and nothing lands outside the unpacking folder.
TEST(NamesTest, BackslashesInEntryNamesAreFolders) {
  ScratchFolder scratch;
  RunPlace place(scratch.path());
  std::string day = scratch / "day1.tgz", odd = scratch / "odd.tgz", out = scratch / "Gesamt.tar";
  WriteExport(day, {{"businesscases.csv", kBusinessHeader + kBusinessRecord}});
  // The nested entry carries a different record, with Z_NR 9, so an output equal to day1's record
  // alone shows that it was not merged; the two "..\\" entries must create escaped.csv neither in
  // the work folder nor in the scratch folder.
  WriteExport(odd, {{"export\\businesscases.csv", kBusinessHeader + "\"K1\";\"x\";9;\"Umsatz\"\r\n"},
                    {"..\\escaped.csv", "x"},
                    {"sub\\..\\..\\escaped.csv", "x"}});
  place.Run({day, odd}, out);
  EXPECT_EQ(TarEntry(out, "businesscases.csv"), kBusinessHeader + kBusinessRecord);
  EXPECT_FALSE(platform::FileExists(place.work + "escaped.csv"));
  EXPECT_FALSE(platform::FileExists(scratch / "escaped.csv"));
}

// HKCU\Control Panel\International of the running user, put back at the end.
class InternationalSettings {
 public:
  // Opens the key with read and write access, creating it if missing, and saves both separators; a
  // value that cannot be read is kept as nullopt.
  InternationalSettings() {
    ::RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\International", 0, nullptr, 0, KEY_READ | KEY_WRITE,
                      nullptr, &key_, nullptr);
    decimal_ = Get(L"sDecimal");
    thousand_ = Get(L"sThousand");
  }
  // Restoring deletes any value that was absent before, instead of writing an empty one.
  ~InternationalSettings() {
    Put(L"sDecimal", decimal_);
    Put(L"sThousand", thousand_);
    ::RegCloseKey(key_);
  }
  InternationalSettings(const InternationalSettings&) = delete;
  InternationalSettings& operator=(const InternationalSettings&) = delete;

  bool IsOpen() const { return key_ != nullptr; }
  void Set(const std::wstring& decimal, const std::wstring& thousand) {
    Put(L"sDecimal", decimal);
    Put(L"sThousand", thousand);
  }

 private:
  std::optional<std::wstring> Get(const wchar_t* name) {
    wchar_t value[16] = {};
    // The size in bytes leaves the last of the 16 zeroed wchar_t free, so the string stays
    // terminated even if the stored data has no terminator; a longer value fails the query and
    // counts as absent.
    DWORD size = sizeof value - sizeof(wchar_t);
    if (::RegQueryValueExW(key_, name, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    return std::wstring(value);
  }
  void Put(const wchar_t* name, const std::optional<std::wstring>& value) {
    if (!value) {
      ::RegDeleteValueW(key_, name);
      return;
    }
    ::RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value->c_str()),
                     static_cast<DWORD>((value->size() + 1) * sizeof(wchar_t)));
  }

  HKEY key_ = nullptr;
  std::optional<std::wstring> decimal_, thousand_;
};

// kombiva-cli.exe --regional, started anew after each switch: a program
// reads the user's settings once. Amounts are read without grouping, so the
// decimal separator decides which ones pass.
class RegionalTest : public ::testing::Test {
 protected:
  // Writes a one-record transactions_vat.csv whose last three fields are the given amounts, then
  // runs the built CLI as its own process with each path quoted.
  test::CommandResult MergeRegionally(const std::string& amounts) {
    std::string input = scratch / "day.tgz";
    WriteExport(input, {{"transactions_vat.csv", kHeader + "\"K1\";\"t\";1;\"1\";1;" + amounts + "\r\n"}});
    return test::RunCommand("\"" + platform::NativePath(test::BuildBinFolder() + "kombiva-cli.exe") +
                            "\" --regional -q -o \"" + platform::NativePath(out) + "\" \"" +
                            platform::NativePath(input) + "\"");
  }

  const std::string kHeader =
      "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;UST_SCHLUESSEL;BON_BRUTTO;BON_NETTO;BON_UST\r\n";
  ScratchFolder scratch;
  std::string out = scratch / "Gesamt.tar";
};

TEST_F(RegionalTest, TheRegistrysSeparatorsDecideHowAmountsAreReadAndWritten) {
  struct Case {
    const wchar_t* decimal;
    const wchar_t* thousand;
    std::string amounts, written, refused;
  };
  // Each case pairs the separators with amounts in that style, their expected two-decimal output,
  // and the same amounts in the other style, which must be refused.
  const Case cases[] = {
      {L",", L".", "11,9000;10,0000;1,9000", "11,90;10,00;1,90", "11.9000;10.0000;1.9000"},  // de-DE
      {L".", L",", "11.9000;10.0000;1.9000", "11.90;10.00;1.90", "11,9000;10,0000;1,9000"},  // en-US
  };
  InternationalSettings settings;
  ASSERT_TRUE(settings.IsOpen());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    // The settings change before each process starts, so the process reads the new values.
    settings.Set(c.decimal, c.thousand);
    auto merged = MergeRegionally(c.amounts);
    ASSERT_EQ(merged.exitCode, 0) << merged.output;
    EXPECT_EQ(TarEntry(out, "transactions_vat.csv"), kHeader + "\"K1\";\"t\";1;\"1\";1;" + c.written + "\r\n");
    auto refused = MergeRegionally(c.refused);
    // A refused amount makes the CLI exit with 1 and name the value as an invalid float.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.output.find("is an invalid float"), std::string::npos) << refused.output;
  }
}

}  // namespace
}  // namespace kombiva
