// The form's workflow against a recording view, without a toolkit: steps,
// focus, dialogs, whole runs, the check after them, "Abbrechen", closing,
// failures and input made while the window was busy.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/form/form_layout.h"
#include "app/form/form_model.h"
#include "app/form/failure_headline.h"
#include "archive/create_tar_archive.h"
#include "check/tables/builtin_index.h"
#include "crafted_total.h"
#include "platform/file_system.h"
#include "recording_view.h"
#include "support/test_support.h"

namespace kombiva {
namespace {

using test::ReadFile;
using test::RecordingView;
using test::ScratchFolder;
using test::WriteFile;
using Transcript = std::vector<std::string>;

std::string WithoutSeparator(const std::string& folder) { return folder.substr(0, folder.size() - 1); }

const std::string kHeader = "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;GV_TYP;GV_NAME;AGENTUR_ID;UST_SCHLUESSEL;Z_UMS_BRUTTO;"
                            "Z_UMS_NETTO;Z_UST";
const std::string kRecordA = "\"K1\";\"2024-03-01T20:00:00\";1;\"Umsatz\";\"Brötchen\";0;1;11,90;10,00;1,90";
const std::string kRecordB = "\"K1\";\"2024-03-02T20:00:00\";2;\"Umsatz\";\"Kaffee\";0;1;3,50;2,94;0,56";

// The job prepared at one moment, every later reading 1 h 2 min 5 s on.
std::function<std::chrono::steady_clock::time_point()> ClockStoppedAfter3725Seconds() {
  auto readings = std::make_shared<int>(0);
  return [readings] {
    return std::chrono::steady_clock::time_point{} + std::chrono::seconds((*readings)++ == 0 ? 0 : 3725);
  };
}

class FormWorkflowTest : public testing::Test {
 protected:
  FormWorkflowTest() {
    WriteFile(folder_ / "index.xml", std::string(check::kIndexXml));
    WriteFile(folder_ / "gdpdu-01-09-2004.dtd", "<!ELEMENT DataSet ANY>\r\n");
    platform::CreateFolders(folder_ / "inputs");
    form_ = MakeForm(',', '.');
    form_->FormCreate();
  }

  std::unique_ptr<FormModel> MakeForm(char decimal, char thousands) {
    JobSettings settings{folder_.path(), folder_.path(), decimal, thousands};
    settings.now = ClockStoppedAfter3725Seconds();
    auto form = std::make_unique<FormModel>(settings, view_);
    view_.model = form.get();
    return form;
  }

  // A plain TAR export holding one CSV file with one record.
  std::string Input(const std::string& name, const std::string& record, const std::string& file = "businesscases.csv",
                    const std::string& header = kHeader) {
    const std::string staging = folder_ / ("staging-" + name + "/");
    platform::CreateFolders(staging);
    WriteFile(staging + file, header + "\r\n" + record + "\r\n");
    CreateTarArchive(staging, folder_ / ("inputs/" + name));
    return folder_ / ("inputs/" + name);
  }

  // The form at step 3 for these inputs, the transcript begun afresh.
  void ChooseFiles(std::vector<std::string> inputs) {
    view_.inputsToChoose = std::move(inputs);
    view_.outputToChoose = output_;
    form_->Click(ControlId::ButtonOpen);
    form_->Click(ControlId::ButtonSave);
    ASSERT_EQ(form_->step(), JobStep::Start);
    view_.Clear();
  }

  // A daily export of register K1: every table of the index with the
  // records of one closing, Z_NR `number`, of the `day`th day in the
  // crafted total's calendar (1: 02.01.2026, up to 8); without the table
  // `leftOut`. Its net amount fits gross minus VAT, as a register's does.
  std::string DayExport(const std::string& name, int day, int number, std::string_view leftOut = {}) {
    static const test::CraftedTotal crafted;
    const std::string staging = folder_ / ("staging-" + name + "/");
    platform::CreateFolders(staging);
    for (const check::IndexTable& table : check::kIndexTables) {
      if (table.url == leftOut) continue;
      const std::string url(table.url);
      const std::string& file = crafted.files.at(url);
      WriteFile(staging + url, file.substr(0, file.find("\r\n") + 2) +
                                   test::CraftedTotal::Record(url, day, {{"Z_NR", std::to_string(number)}, {"BON_NETTO", "0,00000"}}) +
                                   "\r\n");
    }
    CreateTarArchive(staging, folder_ / ("inputs/" + name));
    return folder_ / ("inputs/" + name);
  }

  // An input cut short inside its first file: damaged.
  std::string Damaged(const std::string& name) {
    const std::string input = Input(name, kRecordA);
    WriteFile(input, ReadFile(input).substr(0, 600));
    return input;
  }

  std::string Report() const { return output_ + ".pruefbericht.html"; }

  void PressBreakAtPump(int number) {
    view_.atPump = number;
    view_.onPump = [this] { form_->Click(ControlId::ButtonBreak); };
  }

  ScratchFolder folder_;
  RecordingView view_;
  std::unique_ptr<FormModel> form_;
  std::string output_ = folder_ / "Gesamtdatei.tar";
};

TEST_F(FormWorkflowTest, StepsFollowConfirmedDialogsAndTheirButtonHasTheFocus) {
  form_->Click(ControlId::ButtonOpen);  // cancelled
  view_.inputsToChoose = {"/kassen/Kassenabschluss_2024-03-01.tgz", "/kassen/b.tgz"};
  form_->Click(ControlId::ButtonStart);  // not this step's: nothing
  form_->Click(ControlId::ButtonOpen);
  form_->Click(ControlId::ButtonSave);  // cancelled
  view_.outputToChoose = "/pruefung/gesamt";
  form_->Click(ControlId::ButtonSave);

  EXPECT_EQ(view_.Transcript(),
            Transcript({"status: ", "enabled: LabelOpen ButtonOpen", "focus: ButtonOpen",  // created
                        "enabled: LabelSave ButtonSave", "focus: ButtonSave", "status: ",  // inputs chosen
                        "save: Kassenab, asks before replacing",                              // cancelled
                        "save: Kassenab, asks before replacing", "enabled: LabelStart ButtonStart",
                        "focus: ButtonStart"}));
  ASSERT_EQ(view_.openRequests.size(), 2u);
  const OpenDialogSetup& open = view_.openRequests[1];
  EXPECT_EQ(open.title, "Wählen Sie die TGZ-Dateien aus, die zusammengeführt werden sollen");
  EXPECT_EQ(open.filters, (std::vector<FileFilter>{{"TGZ-Dateien (*.tgz)", "*.tgz"},
                                                   {"TAR-Dateien (*.tar)", "*.tar"},
                                                   {"Alle Dateien (*.*)", "*.*"}}));
  EXPECT_EQ(open.folder, folder_.path());
  ASSERT_EQ(view_.saveRequests.size(), 2u);
  const SaveDialogSetup& save = view_.saveRequests[1];
  EXPECT_EQ(save.title, "Legen Sie den Dateinamen der zusammengeführten Gesamtdatei fest");
  EXPECT_EQ(save.filters, (std::vector<FileFilter>{{"TAR-Dateien (*.tar)", "*.tar"}}));
  EXPECT_EQ(save.proposedName, "Kassenab");
}

// The run's status stays after the check of its total file. These inputs
// hold businesscases.csv alone: closings, receipts and VAT rates are
// missing, errors, so the box asks, and on Ja the report is opened.
TEST_F(FormWorkflowTest, RunWritesTheTotalFileChecksItAndOffersTheReport) {
  ChooseFiles({Input("a.tar", kRecordA), Input("b.tar", kRecordB)});
  view_.answerYes = true;
  form_->Click(ControlId::ButtonStart);

  const std::string done = "status: Datei " + output_ + " erfolgreich erstellt.";
  const std::string checked =
      "Gesamtdatei „Gesamtdatei.tar“ erstellt; die Prüfung hat Probleme gefunden: 3 Tabellen fehlen (siehe "
      "Prüfbericht).";
  EXPECT_EQ(view_.Transcript(),
            Transcript({"enabled: ButtonBreak", "focus: ButtonBreak", "progress: 14", "status: Bearbeite Datei a.tar",
                        "progress: 29", "status: Bearbeite Datei b.tar", "status: Erzeuge Gesamtdatei", done,
                        "enabled: LabelOpen ButtonOpen", "focus: ButtonOpen", "progress: 100",
                        "enabled: ButtonBreak", "focus: ButtonBreak", "status: Prüfe Gesamtdatei",
                        "status: " + checked, "status lines: 2", "enabled: LabelOpen ButtonOpen ButtonReport",
                        "focus: ButtonOpen",
                        "ask: Ergebnis der Prüfung: 1 Fehler (3 Stellen) · 1 Warnung (12 Stellen) · 1 Hinweis (4 Stellen).\n\n"
                        "Die Gesamtdatei enthält keine Kassenabschlüsse (cashpointclosing.csv fehlt).\n\n"
                        "Die Gesamtdatei enthält keine Steuersätze (vat.csv fehlt).\n\n"
                        "Die Gesamtdatei enthält keine Belege (transactions.csv fehlt).\n\n"
                        "Möchten Sie den Prüfbericht öffnen?",
                        "open: " + Report(), "focus: ButtonOpen"}));
  EXPECT_EQ(form_->status(), checked);
  EXPECT_NE(ReadFile(output_).find(kRecordA + "\r\n" + kRecordB + "\r\n"), std::string::npos);
  EXPECT_NE(ReadFile(output_ + ".pruefbericht.html").find("<html"), std::string::npos);
}

// Warnings say so in the status line; they bring no box.
TEST_F(FormWorkflowTest, NoBoxWhenTheCheckFindsNoErrors) {
  ChooseFiles({DayExport("a.tar", 1, 1, "slaves.csv")});
  view_.answerYes = true;
  form_->Click(ControlId::ButtonStart);

  const Transcript& transcript = view_.Transcript();
  ASSERT_GE(transcript.size(), 3u);
  EXPECT_EQ(Transcript(transcript.end() - 4, transcript.end()),
            Transcript({"status: Datei " + output_ + " erfolgreich erstellt. Prüfung: 1 Warnung (siehe Prüfbericht).",
                        "status lines: 2", "enabled: LabelOpen ButtonOpen ButtonReport", "focus: ButtonOpen"}));
  EXPECT_TRUE(platform::FileExists(output_ + ".pruefbericht.html"));
}

// Missing, doubled and reused closings are named closing by closing in the
// box, with their days and, for a doubled one, the inputs that held it, and
// what to do; the status line counts them. A clean run of days says so.
TEST_F(FormWorkflowTest, ClosingProblemsAreNamedInTheBoxAndCountedInTheStatus) {
  struct Day {
    std::string name;
    int day, number;
  };
  struct Case {
    std::string what;
    std::vector<Day> days;
    std::string closings;  // the box's paragraphs before its counts; none: no box
    std::string outcome;   // behind the run's status
  };
  const std::string addOne = ". Wählen Sie den Export dieses Tages zusätzlich aus und erstellen Sie die Gesamtdatei neu.";
  const std::string addMore = ". Wählen Sie die Exporte dieser Tage zusätzlich aus und erstellen Sie die Gesamtdatei neu.";
  const std::string between = " (zwischen den Abschlüssen vom 0";
  const Case cases[] = {
      {"clean", {{"1.tar", 1, 1}, {"2.tar", 2, 2}}, "", "Prüfung ohne Befund."},
      {"one missing",
       {{"1.tar", 1, 1}, {"2.tar", 2, 2}, {"4.tar", 4, 4}},
       "Es fehlt ein Kassenabschluss: Kasse K1, Z-Nr. 3 (zwischen den Abschlüssen vom 03.01.2026 und vom "
       "05.01.2026)" + addOne,
       "die Prüfung hat Probleme gefunden: 1 Kassenabschluss fehlt (siehe Prüfbericht)."},
      {"several missing",
       {{"1.tar", 1, 1}, {"5.tar", 5, 5}},
       "Es fehlen 3 Kassenabschlüsse: Kasse K1, Z-Nr. 2 bis 4 (zwischen den Abschlüssen vom 02.01.2026 und vom "
       "06.01.2026)" + addMore,
       "die Prüfung hat Probleme gefunden: 3 Kassenabschlüsse fehlen (siehe Prüfbericht)."},
      {"doubled",
       {{"A.tar", 1, 1}, {"A - Kopie.tar", 1, 1}},
       "Ein Kassenabschluss ist doppelt enthalten: Kasse K1, Z-Nr. 1 vom 02.01.2026 (in „A.tar“ und „A - "
       "Kopie.tar“). Entfernen Sie die doppelt ausgewählte Datei aus der Auswahl und erstellen Sie die "
       "Gesamtdatei neu.",
       "die Prüfung hat Probleme gefunden: 1 Kassenabschluss ist doppelt (siehe Prüfbericht)."},
      {"reused",
       {{"1.tar", 1, 1}, {"2.tar", 2, 2}, {"3.tar", 3, 2}},
       "Eine Z-Nr. ist mehrfach vergeben: Kasse K1, Z-Nr. 2 (Abschlüsse vom 03.01.2026 und vom 04.01.2026). "
       "Klären Sie mit dem Hersteller der Kasse, welcher Abschluss gilt; Kombiva übernimmt beide unverändert.",
       "die Prüfung hat Probleme gefunden: 1 Z-Nr. ist mehrfach vergeben (siehe Prüfbericht)."},
      {"more than five",
       {{"1.tar", 1, 1}, {"3.tar", 2, 3}, {"5.tar", 3, 5}, {"7.tar", 4, 7}, {"9.tar", 5, 9}, {"11.tar", 6, 11},
        {"13.tar", 7, 13}},
       "Es fehlen 6 Kassenabschlüsse: Kasse K1, Z-Nr. 2" + between + "2.01.2026 und vom 03.01.2026); Kasse K1, Z-Nr. 4" +
           between + "3.01.2026 und vom 04.01.2026); Kasse K1, Z-Nr. 6" + between +
           "4.01.2026 und vom 05.01.2026); Kasse K1, Z-Nr. 8" + between + "5.01.2026 und vom 06.01.2026); Kasse K1, Z-Nr. 10" +
           between + "6.01.2026 und vom 07.01.2026) … und 1 weitere" + addMore,
       "die Prüfung hat Probleme gefunden: 6 Kassenabschlüsse fehlen (siehe Prüfbericht)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> inputs;
    for (const Day& day : c.days) inputs.push_back(DayExport(day.name, day.day, day.number));
    ChooseFiles(inputs);
    form_->Click(ControlId::ButtonStart);

    const bool clean = c.closings.empty();
    EXPECT_EQ(form_->status(), (clean ? "Datei " + output_ + " erfolgreich erstellt. "
                                      : std::string("Gesamtdatei „Gesamtdatei.tar“ erstellt; ")) +
                                   c.outcome);
    const Transcript& transcript = view_.Transcript();
    ASSERT_GE(transcript.size(), 2u);
    const std::string& box = transcript.end()[-2];
    if (clean) {
      EXPECT_EQ(box, "enabled: LabelOpen ButtonOpen ButtonReport");
      continue;
    }
    EXPECT_TRUE(box.starts_with("ask: Ergebnis der Prüfung: ")) << box;
    EXPECT_TRUE(box.ends_with(".\n\n" + c.closings + "\n\nMöchten Sie den Prüfbericht öffnen?")) << box;
  }
}

// The total file is complete: "Abbrechen" during its check stops the check,
// the run stays a success, and no report is left, not even Kombiva's older
// one that would pass for this total file's.
TEST_F(FormWorkflowTest, BreakDuringTheCheckStopsItAndLeavesNoReport) {
  WriteFile(output_ + ".pruefbericht.html",
            "<html><head><meta name=\"generator\" content=\"Kombiva 2.0.0\"></head>ein älterer Bericht");
  ChooseFiles({Input("a.tar", kRecordA)});
  view_.answerYes = true;
  view_.atPump = 1;
  view_.onPump = [this] {
    if (form_->status() == "Prüfe Gesamtdatei") return form_->Click(ControlId::ButtonBreak);
    view_.atPump = 1;
  };
  form_->Click(ControlId::ButtonStart);

  const Transcript& transcript = view_.Transcript();
  ASSERT_GE(transcript.size(), 6u);
  EXPECT_EQ(Transcript(transcript.end() - 7, transcript.end()),
            Transcript({"enabled: ButtonBreak", "focus: ButtonBreak", "status: Prüfe Gesamtdatei",
                        "status: Datei " + output_ + " erfolgreich erstellt. Prüfung abgebrochen.", "status lines: 2",
                        "enabled: LabelOpen ButtonOpen", "focus: ButtonOpen"}));
  EXPECT_EQ(form_->step(), JobStep::ChooseInputs);
  EXPECT_TRUE(platform::FileExists(output_));
  EXPECT_FALSE(platform::FileExists(output_ + ".pruefbericht.html"));
}

// "Abbrechen" while the total file is written (the window takes input every
// few MiB) stops the writing: no total file and no part of one is left, an
// older file of that name stays as it was, and nothing is checked.
TEST_F(FormWorkflowTest, BreakWhileTheTotalFileIsWrittenLeavesNone) {
  const std::string outputFolder = folder_ / "ausgabe/";
  platform::CreateFolders(outputFolder);
  output_ = outputFolder + "Gesamtdatei.tar";
  WriteFile(output_, "die ältere Gesamtdatei");
  ChooseFiles({Input("a.tar", std::string(9 * 1024 * 1024, 'x'), "lines.csv")});
  int pumpsWhileWriting = 0;
  view_.atPump = 1;
  view_.onPump = [&] {
    view_.atPump = 1;
    // The first pump comes before the writing begins, the second from within.
    if (form_->status() == "Erzeuge Gesamtdatei" && ++pumpsWhileWriting == 2) form_->Click(ControlId::ButtonBreak);
  };
  form_->Click(ControlId::ButtonStart);

  const Transcript& transcript = view_.Transcript();
  ASSERT_GE(transcript.size(), 7u);
  EXPECT_EQ(Transcript(transcript.end() - 7, transcript.end()),
            Transcript({"status: Erzeuge Gesamtdatei", "status: Abgebrochen nach 3725 Sekunden!",
                        "enabled: LabelOpen ButtonOpen", "focus: ButtonOpen", "progress: 100",
                        "status: Abgebrochen nach 3725 Sekunden! Die vorhandene Datei „Gesamtdatei.tar“ bleibt "
                        "unverändert.",
                        "status lines: 2"}));
  EXPECT_EQ(ReadFile(output_), "die ältere Gesamtdatei");
  const std::vector<platform::FolderEntry> left = platform::ListFolder(outputFolder);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].name, "Gesamtdatei.tar");
}

// Ja, but no browser starts: the box says why, how to open the report
// all the same, and offers its folder. A report that is gone says so, and
// "Prüfbericht öffnen" is disabled then.
TEST_F(FormWorkflowTest, ReportThatCannotBeOpenedSaysWhyAndTheWayOn) {
  ChooseFiles({Input("a.tar", kRecordA)});
  view_.answerYes = true;
  view_.openOutcome = OpenOutcome::NoProgram;
  form_->Click(ControlId::ButtonStart);

  const Transcript& transcript = view_.Transcript();
  ASSERT_GE(transcript.size(), 5u);
  EXPECT_TRUE(transcript.end()[-5].starts_with("ask: ")) << transcript.end()[-5];
  EXPECT_EQ(Transcript(transcript.end() - 4, transcript.end()),
            Transcript({"open: " + Report(),
                        "error: Der Prüfbericht konnte nicht geöffnet werden. Für HTML-Dateien ist kein Programm "
                        "eingerichtet.\n\nÖffnen Sie die Datei mit Ihrem Browser:\n" + PathInBox(Report()),
                        "folder of: " + Report(), "focus: ButtonOpen"}));

  view_.Clear();
  platform::RemoveFile(Report());
  form_->Click(ControlId::ButtonReport);
  EXPECT_EQ(view_.Transcript(),
            Transcript({"error: Der Prüfbericht ist nicht mehr vorhanden:\n" + PathInBox(Report()) +
                            "\n\nErstellen Sie die Gesamtdatei neu, dann schreibt Kombiva auch den Prüfbericht neu.",
                        "enabled: LabelOpen ButtonOpen", "focus: ButtonOpen"}));
}

// After a clean run no box asks: "Prüfbericht öffnen" opens the report, as
// long as it is there, and not during the next run.
TEST_F(FormWorkflowTest, PruefberichtOeffnenOpensTheLastRunsReport) {
  ChooseFiles({DayExport("1.tar", 1, 1), DayExport("2.tar", 2, 2)});
  form_->Click(ControlId::ButtonStart);
  EXPECT_EQ(form_->status(), "Datei " + output_ + " erfolgreich erstellt. Prüfung ohne Befund.");
  EXPECT_TRUE(view_.IsEnabled(ControlId::ButtonReport));
  view_.Clear();
  form_->Click(ControlId::ButtonReport);
  EXPECT_EQ(view_.Transcript(), Transcript({"open: " + Report(), "focus: ButtonOpen"}));

  // The next job: enabled while it is prepared, not while it runs.
  ChooseFiles({DayExport("3.tar", 3, 3)});
  EXPECT_TRUE(view_.IsEnabled(ControlId::ButtonReport));
  bool enabledDuringRun = true;
  view_.atPump = 1;
  view_.onPump = [&] { enabledDuringRun = view_.IsEnabled(ControlId::ButtonReport); };
  form_->Click(ControlId::ButtonStart);
  EXPECT_FALSE(enabledDuringRun);
  EXPECT_TRUE(view_.IsEnabled(ControlId::ButtonReport));
}

// Enter pressed while the total file is written, and again while its report
// is, waits in the queue until the window takes input again; by then the
// focus is on "Dateien auswählen". Neither may open its dialog.
TEST_F(FormWorkflowTest, KeyPressesMadeDuringTheRunAreDropped) {
  ChooseFiles({Input("a.tar", kRecordA)});
  const size_t dialogsOpened = view_.openRequests.size();
  view_.onStatus = [this](const std::string& text) {
    if (text.ends_with(" erfolgreich erstellt.")) {
      view_.queuedInput.push_back([this] { form_->Click(ControlId::ButtonOpen); });
    }
  };
  form_->Click(ControlId::ButtonStart);
  view_.PumpEvents();  // the event loop, once the click has been handled

  EXPECT_EQ(view_.openRequests.size(), dialogsOpened);
  EXPECT_EQ(form_->step(), JobStep::ChooseInputs);
  const Transcript& transcript = view_.Transcript();
  EXPECT_EQ(std::count(transcript.begin(), transcript.end(), "enabled: LabelSave ButtonSave"), 0);
  EXPECT_EQ(transcript.back(), "focus: ButtonOpen");
}

// A report that can't be written is no failure of the merge: the status
// line says so, the error box names the report and the reason, the total
// file stays. (A folder that has the report's name before the run is
// refused then; this one comes while the file is checked.)
TEST_F(FormWorkflowTest, CheckThatFailsLeavesTheTotalFile) {
  const std::string report = output_ + ".pruefbericht.html";
  ChooseFiles({Input("a.tar", kRecordA)});
  view_.onStatus = [&](const std::string& text) {
    if (text == "Prüfe Gesamtdatei") platform::CreateFolders(report);
  };
  form_->Click(ControlId::ButtonStart);

  EXPECT_EQ(form_->status(), "Datei " + output_ + " erfolgreich erstellt. Prüfbericht nicht geschrieben.");
  const Transcript& transcript = view_.Transcript();
  ASSERT_GE(transcript.size(), 5u);
  EXPECT_EQ(Transcript(transcript.end() - 5, transcript.end()),
            Transcript({"enabled: LabelOpen ButtonOpen", "focus: ButtonOpen",
                        "error: Kombiva darf in „" + PathInBox(WithoutSeparator(folder_.path())) +
                            "“ nicht schreiben.\n\nDie Gesamtdatei wurde erstellt, aber ihr Prüfbericht konnte "
                            "nicht geschrieben werden.",
                        "details: " + report + ": a folder has this name", "focus: ButtonOpen"}));
  EXPECT_TRUE(platform::FileExists(output_));
}

// Another program puts another file in the total file's place while it is
// checked: no report is written for a file that isn't the one written, and
// the run is no success.
TEST_F(FormWorkflowTest, ATotalFileReplacedDuringItsCheckGetsNoReport) {
  ChooseFiles({Input("a.tar", kRecordA)});
  view_.onStatus = [&](const std::string& text) {
    if (text != "Prüfe Gesamtdatei") return;
    WriteFile(output_ + ".new", "another program's");
    ASSERT_EQ(std::rename((output_ + ".new").c_str(), output_.c_str()), 0);
  };
  form_->Click(ControlId::ButtonStart);

  const std::string changed =
      "Ein anderes Programm hat „Gesamtdatei.tar“ verändert oder ersetzt, während Kombiva die Datei schrieb und prüfte.";
  EXPECT_EQ(form_->status(), changed);
  const Transcript& transcript = view_.Transcript();
  ASSERT_GE(transcript.size(), 3u);
  EXPECT_EQ(Transcript(transcript.end() - 3, transcript.end() - 1),
            Transcript({"error: " + changed, "details: " + output_ +
                                                  ": another program changed the file or put another in its place "
                                                  "before its check ended"}));
  EXPECT_FALSE(platform::FileExists(output_ + ".pruefbericht.html"));
  EXPECT_EQ(ReadFile(output_), "another program's");
}

#ifndef _WIN32  // a symbolic link
// A report whose name leads to an input, or is a link at all, is refused
// at step 3, before the run starts: the input stays as it was, nothing is
// written through the link, and the form is back at step 1.
TEST_F(FormWorkflowTest, AReportThatWouldReplaceAnInputOrIsALinkIsRefusedBeforeTheRun) {
  const std::string input = Input("a.tar", kRecordA);
  const std::string inputBytes = ReadFile(input);
  ASSERT_EQ(::symlink(input.c_str(), (output_ + ".pruefbericht.html").c_str()), 0);
  ChooseFiles({input});
  form_->Click(ControlId::ButtonStart);

  EXPECT_EQ(view_.Transcript(),
            Transcript({"status: Keine Gesamtdatei erstellt: Der Name „Gesamtdatei.tar.pruefbericht.html“ kann "
                        "nicht verwendet werden. Wählen Sie einen anderen Namen für die Gesamtdatei.",
                        "status lines: 2", "progress: 0", "enabled: LabelOpen ButtonOpen", "focus: ButtonOpen",
                        "error: Der Name „Gesamtdatei.tar.pruefbericht.html“ kann nicht verwendet werden. Wählen "
                        "Sie einen anderen Namen für die Gesamtdatei.",
                        "details: The report " + output_ + ".pruefbericht.html would replace " + input +
                            ". Choose another name.",
                        "focus: ButtonOpen"}));
  EXPECT_EQ(ReadFile(input), inputBytes);
  EXPECT_FALSE(platform::FileExists(output_));
  EXPECT_FALSE(platform::FolderExists(folder_ / "result"));

  ASSERT_EQ(::unlink((output_ + ".pruefbericht.html").c_str()), 0);
  WriteFile(folder_ / "notes.html", "the user's");
  ASSERT_EQ(::symlink((folder_ / "notes.html").c_str(), (output_ + ".pruefbericht.html").c_str()), 0);
  ChooseFiles({input});
  form_->Click(ControlId::ButtonStart);

  EXPECT_EQ(Transcript(view_.Transcript().end() - 3, view_.Transcript().end() - 1),
            Transcript({"error: „Gesamtdatei.tar.pruefbericht.html“ ist eine Verknüpfung; Kombiva ersetzt sie nicht "
                        "und schreibt nicht hindurch.",
                        "details: The report " + output_ + ".pruefbericht.html is a link."}));
  EXPECT_EQ(ReadFile(folder_ / "notes.html"), "the user's");
  EXPECT_EQ(platform::EntryKindOf(output_ + ".pruefbericht.html"), platform::EntryKind::Link);
  EXPECT_FALSE(platform::FileExists(output_));
}
#endif

// "Abbrechen" pressed while the first input is worked on: it is finished,
// the second is never begun and no total file is written.
TEST_F(FormWorkflowTest, BreakStopsTheRunWithoutTotalFile) {
  ChooseFiles({Input("a.tar", kRecordA), Input("b.tar", kRecordB)});
  PressBreakAtPump(1);
  form_->Click(ControlId::ButtonStart);

  EXPECT_EQ(view_.Transcript(),
            Transcript({"enabled: ButtonBreak", "focus: ButtonBreak", "progress: 14", "status: Bearbeite Datei a.tar",
                        "status: Abgebrochen nach 3725 Sekunden!", "enabled: LabelOpen ButtonOpen",
                        "focus: ButtonOpen", "progress: 100"}));
  EXPECT_FALSE(platform::FileExists(output_));
}

TEST_F(FormWorkflowTest, ClosingDuringARunStopsItAndClosesAfterIt) {
  ChooseFiles({Input("a.tar", kRecordA), Input("b.tar", kRecordB)});
  bool mayCloseDuringRun = true;
  view_.atPump = 1;
  view_.onPump = [&] { mayCloseDuringRun = form_->CloseRequested(); };
  form_->Click(ControlId::ButtonStart);

  EXPECT_FALSE(mayCloseDuringRun);
  EXPECT_EQ(view_.Transcript(),
            Transcript({"enabled: ButtonBreak", "focus: ButtonBreak", "progress: 14", "status: Bearbeite Datei a.tar",
                        "status: Abgebrochen nach 3725 Sekunden!", "enabled: LabelOpen ButtonOpen",
                        "focus: ButtonOpen", "progress: 100", "close"}));
  EXPECT_FALSE(platform::FileExists(output_));
  EXPECT_TRUE(form_->CloseRequested());
}

// Damaged inputs end the merging; the inputs not read yet are read through
// (the last was read first, for its certificate), and one box names every
// one that fails, with what to do. No total file; the bar starts again.
TEST_F(FormWorkflowTest, DamagedInputsAreNamedTogetherAndNoTotalFileIsWritten) {
  const std::string isDamaged = "“ ist keine TGZ- oder TAR-Datei oder ist beschädigt.";
  const std::string one = "Es wurde keine Gesamtdatei erstellt. Erstellen Sie den Export dieses Kassenabschlusses "
                          "an der Kasse neu, oder lassen Sie die Datei weg, und erstellen Sie die Gesamtdatei dann neu.";
  const std::string several = "Es wurde keine Gesamtdatei erstellt. Erstellen Sie den Export dieser "
                              "Kassenabschlüsse an der Kasse neu, oder lassen Sie die Dateien weg, und erstellen "
                              "Sie die Gesamtdatei dann neu.";
  auto details = [this](std::vector<std::string> names) {
    std::string text = "details:";
    for (const std::string& name : names) {
      text += (text == "details:" ? " " : "\n") + (folder_ / ("inputs/" + name)) + ": businesscases.csv: Stream read error";
    }
    return text;
  };
  const std::string missing = folder_ / "inputs/weg.tar";
  struct Case {
    std::string what;
    std::vector<std::string> inputs;
    Transcript transcript;
  };
  const std::vector<Case> cases = {
      {"one damaged",
       {Input("a.tar", kRecordA), Damaged("b.tar"), Input("c.tar", kRecordB)},
       {"enabled: ButtonBreak", "focus: ButtonBreak", "progress: 12", "status: Bearbeite Datei a.tar",
        "progress: 25", "status: Bearbeite Datei b.tar", "enabled: LabelOpen ButtonOpen", "focus: ButtonOpen",
        "status: Keine Gesamtdatei erstellt: 1 Eingabedatei ist beschädigt.", "progress: 0",
        "error: „b.tar" + isDamaged + "\n\n" + one, details({"b.tar"}), "focus: ButtonOpen"}},
      {"three damaged, one unreadable",
       {Damaged("d1.tar"), Input("a.tar", kRecordA), Damaged("d2.tar"), missing, Damaged("d3.tar"),
        Input("c.tar", kRecordB)},
       {"enabled: ButtonBreak", "focus: ButtonBreak", "progress: 9", "status: Bearbeite Datei d1.tar",
        "progress: 18", "status: Prüfe Datei a.tar", "progress: 27", "status: Prüfe Datei d2.tar", "progress: 36",
        "status: Prüfe Datei weg.tar", "progress: 45", "status: Prüfe Datei d3.tar", "enabled: LabelOpen ButtonOpen",
        "focus: ButtonOpen",
        "status: Keine Gesamtdatei erstellt: 3 Eingabedateien sind beschädigt und 1 kann nicht gelesen werden.",
        "status lines: 2", "progress: 0",
        "error: „d1.tar" + isDamaged + "\n„d2.tar" + isDamaged + "\nDie Datei „weg.tar“ kann nicht gelesen werden.\n„d3.tar" +
            isDamaged + "\n\n" + several,
        "details: " + (folder_ / "inputs/d1.tar") + ": businesscases.csv: Stream read error\n" +
            (folder_ / "inputs/d2.tar") + ": businesscases.csv: Stream read error\nCould not open gzip compressed file " +
            missing + ".\n" + (folder_ / "inputs/d3.tar") + ": businesscases.csv: Stream read error",
        "focus: ButtonOpen"}},
      // The last one fails first, when its certificate is taken: the others
      // are read through before the run gives up.
      {"damaged last",
       {Input("a.tar", kRecordA), Damaged("b.tar"), Damaged("z.tar")},
       {"enabled: ButtonBreak", "focus: ButtonBreak", "progress: 12", "status: Prüfe Datei a.tar", "progress: 25",
        "status: Prüfe Datei b.tar", "enabled: LabelOpen ButtonOpen", "focus: ButtonOpen",
        "status: Keine Gesamtdatei erstellt: 2 Eingabedateien sind beschädigt.", "progress: 0",
        "error: „b.tar" + isDamaged + "\n„z.tar" + isDamaged + "\n\n" + several, details({"b.tar", "z.tar"}),
        "focus: ButtonOpen"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChooseFiles(c.inputs);
    form_->Click(ControlId::ButtonStart);
    EXPECT_EQ(view_.Transcript(), c.transcript);
    EXPECT_EQ(form_->step(), JobStep::ChooseInputs);
    EXPECT_FALSE(platform::FileExists(output_));
  }
}

// A file size limit stands in for a full disk.
TEST_F(FormWorkflowTest, FullDiskIsSaidInTheHeadline) {
  KOMBIVA_SKIP_WITHOUT_FILE_SIZE_LIMIT();
  ChooseFiles({Input("a.tar", std::string(200000, 'x'), "lines.csv")});
  {
    test::FileSizeLimit limit(100000);
    form_->Click(ControlId::ButtonStart);
  }
  const Transcript& transcript = view_.Transcript();
  ASSERT_GE(transcript.size(), 2u);
  EXPECT_EQ(transcript.end()[-3], "error: Auf dem Datenträger ist nicht genug Platz frei.");
  EXPECT_NE(transcript.end()[-2].find("lines.csv"), std::string::npos) << transcript.end()[-2];
}

// Under settings with a decimal point the register's "11,90" can't be read;
// the error box says which separators the line seems to use, and which the
// window uses.
TEST_F(FormWorkflowTest, InvalidAmountNamesTheSeparatorsInUse) {
  form_ = MakeForm('.', ',');
  const std::string input = Input("a.tar", kRecordA, "transactions_vat.csv",
                                  "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;BON_ID;UST_SCHLUESSEL;BON_BRUTTO;BON_NETTO;BON_UST\r\n"
                                  "\"K1\";\"t\";1;\"1\";1;11,90;10,00;1,90");
  ChooseFiles({input});
  form_->Click(ControlId::ButtonStart);

  EXPECT_EQ(
      view_.Transcript(),
      Transcript({"enabled: ButtonBreak", "focus: ButtonBreak", "progress: 17", "status: Bearbeite Datei a.tar",
                  "enabled: LabelOpen ButtonOpen", "focus: ButtonOpen",
                  "status: Keine Gesamtdatei erstellt: „transactions_vat.csv“ (Zeile 2) aus „a.tar“ verwendet "
                  "andere Trennzeichen, als Kombiva liest.",
                  "status lines: 2", "progress: 0",
                  "error: „transactions_vat.csv“ (Zeile 2) aus „a.tar“ verwendet andere Trennzeichen, als "
                  "Kombiva liest.\n"
                  "Die Zeile scheint das Dezimaltrennzeichen „,“ zu verwenden; Kombiva liest Felder, die wie in "
                  "der index.xml durch „;“ getrennt sind, und Beträge nach den Regionaleinstellungen mit dem "
                  "Dezimaltrennzeichen „.“ und mit dem Tausendertrennzeichen „,“.",
                  "details: " + input +
                      ": transactions_vat.csv, line 2: \"11,90\" is an invalid float (the line seems to use the "
                      "decimal separator \",\"; Kombiva reads fields divided by \";\", the decimal separator \".\" "
                      "and the thousands separator \",\")",
                  "focus: ButtonOpen"}));
}

// Two windows on one program folder: the second can't take the working
// folders, says so, and stays at step 1.
TEST_F(FormWorkflowTest, JobThatCannotBePreparedReturnsToStep1) {
  view_.inputsToChoose = {"/kassen/a.tgz"};
  form_->Click(ControlId::ButtonOpen);
  RecordingView secondView;
  secondView.inputsToChoose = {"/kassen/a.tgz"};
  FormModel second({folder_.path(), folder_.path(), ',', '.'}, secondView);
  second.FormCreate();
  secondView.Clear();
  second.Click(ControlId::ButtonOpen);

  EXPECT_EQ(secondView.Transcript(),
            Transcript({"enabled: LabelSave ButtonSave", "focus: ButtonSave",
                        "status: ", "enabled: LabelOpen ButtonOpen", "focus: ButtonOpen",
                        "error: Eine andere Kombiva-Verarbeitung nutzt gerade dieselben Arbeitsordner. Warten Sie, "
                        "bis sie beendet ist, und wählen Sie die Dateien dann erneut aus.",
                        "details: Another Kombiva job is using the working folders in " + folder_.path() +
                            ". Wait until it has ended, then choose the files again.",
                        "focus: ButtonOpen"}));
  EXPECT_EQ(form_->step(), JobStep::NameOutput);
}

}  // namespace
}  // namespace kombiva
