// Whole jobs through the window over small exports made by the test: what
// the status line and the progress bar show, in order, and how a run ends.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <memory>

#include "app/form/failure_headline.h"
#include "form_harness.h"
#include "platform/file_system.h"

using namespace kombiva;
using namespace kombiva::test;
using Transcript = std::vector<std::string>;
Q_DECLARE_METATYPE(Transcript)
Q_DECLARE_METATYPE(std::string)

namespace {

const std::string kRecordA = "\"K1\";\"2024-03-01T20:00:00\";1;\"Umsatz\";\"Brötchen\";0;1;11,90;10,00;1,90";
const std::string kRecordB = "\"K1\";\"2024-03-02T20:00:00\";2;\"Umsatz\";\"Kaffee\";0;1;3,50;2,94;0,56";
const std::string kStoppedBesideOlder =
    "Abgebrochen nach 3725 Sekunden! Die vorhandene Datei „Gesamtdatei.tar“ bleibt unverändert.";
const std::string kRecordC = "\"K1\";\"2024-03-03T20:00:00\";3;\"Umsatz\";\"Kuchen\";0;2;4,28;4,00;0,28";

// The job prepared at one moment, every later reading 1 h 2 min 5 s on.
std::function<std::chrono::steady_clock::time_point()> ClockStoppedAfter3725Seconds() {
  auto readings = std::make_shared<int>(0);
  return [readings] {
    return std::chrono::steady_clock::time_point{} + std::chrono::seconds((*readings)++ == 0 ? 0 : 3725);
  };
}

// What GNU tar reads from the total file; its complaint if it can't.
std::string Listing(const std::string& tarFile) { return RunCommand("tar -tf " + ShellQuote(tarFile)).output; }

std::string Member(const std::string& tarFile, const std::string& name) {
  return RunCommand("tar -xOf " + ShellQuote(tarFile) + " " + ShellQuote(name)).output;
}

}  // namespace

class FormRunTest : public QObject {
  Q_OBJECT

  std::unique_ptr<FormFolders> folders_;
  std::unique_ptr<ScriptedDialogs> dialogs_;
  std::unique_ptr<RecordingForm> form_;
  std::string output_;

  // A window at step 3 for these inputs, the transcript still empty;
  // "Prüfbericht öffnen" is enabled while an earlier run's report exists.
  void PrepareJob(const QStringList& inputs, const std::string& step3 = kStep3) {
    dialogs_->inputsToChoose = inputs;
    dialogs_->outputToChoose = QString::fromStdString(output_);
    Click(*form_, "ButtonOpen");
    Click(*form_, "ButtonSave");
    QCOMPARE(EnabledStepControls(*form_), step3);
    form_->transcript.clear();
  }

  QString Input(const std::string& name, const std::string& record) {
    return QString::fromStdString(MakeExport(*folders_, name, record));
  }
  // An export cut off in its compressed stream.
  QString Damaged(const std::string& name) {
    const std::string input = MakeExport(*folders_, name, kRecordA);
    const std::string bytes = ReadFile(input);
    WriteFile(input, bytes.substr(0, bytes.size() / 2));
    return QString::fromStdString(input);
  }
  std::string Report() const { return output_ + ".pruefbericht.html"; }

  std::string Success() const { return "status: Datei " + output_ + " erfolgreich erstellt."; }
  // The check of the total file after a successful run, up to the box that
  // these fixtures' errors bring (the focus is back after it). The status
  // line as shown: its path may be shortened to fit.
  Transcript CheckWithBox() const {
    return {"step: " + kRunning, "status: Prüfe Gesamtdatei", "status: " + StatusOf(*form_),
            "step: " + kStep1WithReport, "step: " + kStep1WithReport};
  }
  // The run's status with the check's outcome: these fixtures hold no
  // closings, receipts or VAT rates.
  std::string CheckedStatus() const {
    return "Gesamtdatei „Gesamtdatei.tar“ erstellt; die Prüfung hat Probleme gefunden: 3 Tabellen fehlen (siehe "
           "Prüfbericht).";
  }
  static Transcript Joined(Transcript first, const Transcript& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
  }

 private slots:
  void initTestCase() {
    if (!HaveCommand("tar") || !HaveCommand("gzip")) QSKIP("the fixtures need tar and gzip");
  }

  void init() {
    folders_ = std::make_unique<FormFolders>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    JobSettings settings = folders_->Settings();
    settings.now = ClockStoppedAfter3725Seconds();
    form_ = std::make_unique<RecordingForm>(settings, *dialogs_);
    platform::CreateFolders(folders_->Path("Prüfung"));
    output_ = folders_->Path("Prüfung/Gesamtdatei.tar");
  }

  void cleanup() {
    form_.reset();
    dialogs_.reset();
    folders_.reset();
  }

  // The check after the run finds errors (closings, receipts and VAT rates
  // are missing): the box asks, and Ja opens the report.
  void runOverThreeInputsWritesTheTotalFileAndOffersItsReport() {
    PrepareJob({Input("a.tgz", kRecordA), Input("b.tgz", kRecordB), Input("c.tgz", kRecordC)});
    dialogs_->answerYes = true;
    Click(*form_, "ButtonStart");

    QCOMPARE(dialogs_->failuresShown, QStringList());
    QCOMPARE(form_->transcript,
             Joined({"step: ButtonBreak", "progress: 12", "status: Bearbeite Datei a.tgz", "progress: 25",
                     "status: Bearbeite Datei b.tgz", "progress: 38", "status: Bearbeite Datei c.tgz",
                     "status: Erzeuge Gesamtdatei", Success(), "step: " + kStep1, "progress: 100"},
                    CheckWithBox()));
    QCOMPARE(form_->model().status(), CheckedStatus());
    QCOMPARE(dialogs_->questionsAsked,
             QStringList(QString::fromUtf8("Ergebnis der Prüfung: 1 Fehler (3 Stellen) · 2 Warnungen (13 Stellen) · "
                                           "1 Hinweis (4 Stellen).\n\n"
                                           "Die Gesamtdatei enthält keine Kassenabschlüsse (cashpointclosing.csv "
                                           "fehlt).\n\nDie Gesamtdatei enthält keine Steuersätze (vat.csv fehlt).\n\n"
                                           "Die Gesamtdatei enthält keine Belege (transactions.csv fehlt).\n\n"
                                           "Möchten Sie den Prüfbericht öffnen?")));
    QCOMPARE(dialogs_->filesOpened, QStringList(QString::fromStdString(output_ + ".pruefbericht.html")));
    QCOMPARE(Listing(output_),
             std::string("allocation_groups.csv\nbusinesscases.csv\ngdpdu-01-09-2004.dtd\nindex.xml\n"
                         "itemamounts.csv\nreferences.csv\nsubitems.csv\n"));
    QCOMPARE(Member(output_, "businesscases.csv"),
             kBusinessCasesHeader + "\r\n" + kRecordA + "\r\n" + kRecordB + "\r\n" + kRecordC + "\r\n");
    QCOMPARE(folders_->WorkingFoldersLeft(), std::string());
  }

  // "Abbrechen" clicked while the first input is worked on: it is finished,
  // no other is begun, and the output file stays as it was, as the status
  // line then says.
  void breakDuringRunLeavesTheOutputAlone() {
    WriteFile(output_, "older total file");
    PrepareJob({Input("a.tgz", kRecordA), Input("b.tgz", kRecordB), Input("c.tgz", kRecordC)});
    form_->AtPump(1, [this] { Click(*form_, "ButtonBreak"); });
    Click(*form_, "ButtonStart");

    QCOMPARE(dialogs_->failuresShown, QStringList());
    QCOMPARE(form_->transcript,
             Transcript({"step: ButtonBreak", "progress: 12", "status: Bearbeite Datei a.tgz",
                         "status: Abgebrochen nach 3725 Sekunden!", "step: " + kStep1, "progress: 100",
                         "status: " + kStoppedBesideOlder}));
    QCOMPARE(ReadFile(output_), std::string("older total file"));
    QCOMPARE(folders_->WorkingFoldersLeft(), std::string());
  }

  // A click on "Abbrechen" waits in the queue while the total file is
  // written, until the window takes events after the next few MiB: the
  // writing stops, and the older total file stays as it was.
  void breakWhileTheTotalFileIsWrittenLeavesTheOlderOne() {
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    WriteFile(output_, "older total file");
    const std::string longName(9 * 1024 * 1024, 'x');
    PrepareJob({Input("a.tgz", "\"K1\";\"2024-03-01T20:00:00\";1;\"Umsatz\";\"" + longName + "\";0;1;11,90;10,00;1,90")});
    form_->onStatus = [this](const std::string& status) {
      if (status != "Erzeuge Gesamtdatei") return;
      // The first pump comes before the writing begins, the second from within.
      form_->AtPump(2, [this] {
        QWindow* window = form_->windowHandle();
        const QPointF at = ButtonOf(*form_, "ButtonBreak").geometry().center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
          QCoreApplication::postEvent(window, new QMouseEvent(type, at, window->mapToGlobal(at), Qt::LeftButton,
                                                              Qt::LeftButton, Qt::NoModifier));
        }
      });
    };
    Click(*form_, "ButtonStart");

    QCOMPARE(form_->transcript,
             Transcript({"step: ButtonBreak", "progress: 17", "status: Bearbeite Datei a.tgz",
                         "status: Erzeuge Gesamtdatei", "status: Abgebrochen nach 3725 Sekunden!", "step: " + kStep1,
                         "progress: 100", "status: " + kStoppedBesideOlder}));
    QCOMPARE(ReadFile(output_), std::string("older total file"));
    QCOMPARE(platform::ListFolder(folders_->Path("Prüfung")).size(), size_t{1});
    QCOMPARE(folders_->WorkingFoldersLeft(), std::string());
  }

  // Closing the window counts as "Abbrechen"; it closes once the run is over.
  void closingDuringRunStopsItFirst() {
    form_->show();
    PrepareJob({Input("a.tgz", kRecordA), Input("b.tgz", kRecordB)});
    bool openDuringRun = false;
    form_->AtPump(1, [this, &openDuringRun] {
      form_->close();
      openDuringRun = form_->isVisible();
    });
    Click(*form_, "ButtonStart");

    QVERIFY(openDuringRun);
    QVERIFY(!form_->isVisible());
    QCOMPARE(StatusOf(*form_), std::string("Abgebrochen nach 3725 Sekunden!"));
    QVERIFY(!platform::FileExists(output_));
    QCOMPARE(folders_->WorkingFoldersLeft(), std::string());
  }

  // The error box names the file; the window can take the next job.
  void failingInputIsShownAndTheWindowReturnsToStep1() {
    const QString missing = QString::fromStdString(folders_->Path("inputs/weg.tgz"));
    PrepareJob({Input("a.tgz", kRecordA), missing});
    Click(*form_, "ButtonStart");

    QCOMPARE(dialogs_->failuresShown.size(), 1);
    QVERIFY2(dialogs_->failuresShown[0].contains("weg.tgz"), qPrintable(dialogs_->failuresShown[0]));
    QCOMPARE(EnabledStepControls(*form_), kStep1);
    QVERIFY(!platform::FileExists(output_));
    QCOMPARE(folders_->WorkingFoldersLeft(), std::string());

    PrepareJob({Input("b.tgz", kRecordB)});
    Click(*form_, "ButtonStart");
    QCOMPARE(form_->transcript.back(), std::string("step: " + kStep1WithReport));
    QCOMPARE(form_->model().status(), CheckedStatus());
    QCOMPARE(Member(output_, "businesscases.csv"), kBusinessCasesHeader + "\r\n" + kRecordB + "\r\n");
  }

  // Damaged inputs: the run reads the others through, merges nothing more,
  // and one box names every one that fails, the system's texts in its
  // details. No total file; the status says why; the bar starts again.
  void damagedInputsAreNamedTogether_data() {
    QTest::addColumn<QStringList>("names");  // "-": damaged, "?": missing
    QTest::addColumn<Transcript>("transcript");
    QTest::addColumn<std::string>("box");
    QTest::addColumn<std::string>("status");
    const std::string isDamaged = "“ ist keine TGZ- oder TAR-Datei oder ist beschädigt.";
    const std::string several = "Es wurde keine Gesamtdatei erstellt. Erstellen Sie den Export dieser "
                                "Kassenabschlüsse an der Kasse neu, oder lassen Sie die Dateien weg, und erstellen "
                                "Sie die Gesamtdatei dann neu.";
    QTest::newRow("three damaged, one unreadable")
        << QStringList{"-d1.tgz", "a.tgz", "-d2.tgz", "?weg.tgz", "-d3.tgz", "c.tgz"}
        << Transcript{"step: ButtonBreak", "progress: 9", "status: Bearbeite Datei d1.tgz", "progress: 18",
                      "status: Prüfe Datei a.tgz", "progress: 27", "status: Prüfe Datei d2.tgz", "progress: 36",
                      "status: Prüfe Datei weg.tgz", "progress: 45", "status: Prüfe Datei d3.tgz"}
        << "„d1.tgz" + isDamaged + "\n„d2.tgz" + isDamaged + "\nDie Datei „weg.tgz“ kann nicht gelesen werden.\n„d3.tgz" +
               isDamaged + "\n\n" + several
        << std::string("Keine Gesamtdatei erstellt: 3 Eingabedateien sind beschädigt und 1 kann nicht gelesen werden.");
    // The last is read first, for its certificate: the others are read
    // through before the run gives up.
    QTest::newRow("damaged last") << QStringList{"a.tgz", "-b.tgz", "-z.tgz"}
                                  << Transcript{"step: ButtonBreak", "progress: 12", "status: Prüfe Datei a.tgz",
                                                "progress: 25", "status: Prüfe Datei b.tgz"}
                                  << "„b.tgz" + isDamaged + "\n„z.tgz" + isDamaged + "\n\n" + several
                                  << std::string("Keine Gesamtdatei erstellt: 2 Eingabedateien sind beschädigt.");
  }
  void damagedInputsAreNamedTogether() {
    QFETCH(QStringList, names);
    QFETCH(Transcript, transcript);
    QFETCH(std::string, box);
    QFETCH(std::string, status);
    QStringList inputs;
    std::vector<std::string> failing;
    for (const QString& name : names) {
      const std::string bare = name.mid(name[0].isLetter() ? 0 : 1).toStdString();
      if (name[0] == '-') inputs << Damaged(bare);
      else if (name[0] == '?') inputs << QString::fromStdString(folders_->Path("inputs/" + bare));
      else inputs << Input(bare, kRecordA);
      if (!name[0].isLetter()) failing.push_back(inputs.back().toStdString());
    }
    PrepareJob(inputs);
    Click(*form_, "ButtonStart");

    QCOMPARE(form_->transcript,
             Joined(transcript, {"step: " + kStep1, "status: " + status, "progress: 0", "step: " + kStep1}));
    QCOMPARE(StatusOf(*form_), status);
    QCOMPARE(dialogs_->boxesShown.size(), size_t{1});
    QCOMPARE(dialogs_->boxesShown[0].text, box);
    // The details: one line for each failing input, naming it, in English.
    const std::string& details = dialogs_->boxesShown[0].details;
    QCOMPARE(size_t(std::count(details.begin(), details.end(), '\n')), failing.size() - 1);
    for (const std::string& input : failing) QVERIFY2(details.find(input) != std::string::npos, details.c_str());
    QVERIFY(!platform::FileExists(output_));
    QCOMPARE(folders_->WorkingFoldersLeft(), std::string());
  }

  // A second window on the same program folder can't take the working
  // folders while the first holds them: it says so and stays at step 1.
  void secondWindowInTheSameFolderWaits() {
    dialogs_->inputsToChoose = {Input("a.tgz", kRecordA)};
    Click(*form_, "ButtonOpen");
    ScriptedDialogs secondDialogs;
    secondDialogs.inputsToChoose = dialogs_->inputsToChoose;
    RecordingForm second(folders_->Settings(), secondDialogs);
    second.transcript.clear();
    Click(second, "ButtonOpen");

    QCOMPARE(second.transcript, Transcript({"step: " + kStep2, "status: ", "step: " + kStep1, "step: " + kStep1}));
    QCOMPARE(secondDialogs.boxesShown.size(), size_t{1});
    QCOMPARE(secondDialogs.boxesShown[0],
             (ErrorBox{"Eine andere Kombiva-Verarbeitung nutzt gerade dieselben Arbeitsordner. Warten Sie, bis sie "
                       "beendet ist, und wählen Sie die Dateien dann erneut aus.",
                       "Another Kombiva job is using the working folders in " + folders_->scratch.path() +
                           ". Wait until it has ended, then choose the files again.",
                       ""}));
    QCOMPARE(EnabledStepControls(*form_), kStep2);
  }

  // Ja, but no browser starts: the box says why and how to open the report
  // all the same, and offers its folder. A report that is gone says so, and
  // "Prüfbericht öffnen" is disabled then.
  void reportThatCannotBeOpenedSaysWhyAndTheWayOn() {
    PrepareJob({Input("a.tgz", kRecordA)});
    dialogs_->answerYes = true;
    dialogs_->openOutcome = OpenOutcome::NoProgram;
    Click(*form_, "ButtonStart");

    QCOMPARE(dialogs_->filesOpened, QStringList(QString::fromStdString(Report())));
    QCOMPARE(dialogs_->boxesShown.size(), size_t{1});
    QCOMPARE(dialogs_->boxesShown[0],
             (ErrorBox{"Der Prüfbericht konnte nicht geöffnet werden. Für HTML-Dateien ist kein Programm "
                       "eingerichtet.\n\nÖffnen Sie die Datei mit Ihrem Browser:\n" + PathInBox(Report()),
                       "", Report()}));
    QCOMPARE(form_->model().status(), CheckedStatus());
    QCOMPARE(EnabledStepControls(*form_), kStep1WithReport);

    platform::RemoveFile(Report());
    form_->transcript.clear();
    Click(*form_, "ButtonReport");
    QCOMPARE(dialogs_->boxesShown.size(), size_t{2});
    QCOMPARE(dialogs_->boxesShown[1],
             (ErrorBox{"Der Prüfbericht ist nicht mehr vorhanden:\n" + PathInBox(Report()) +
                           "\n\nErstellen Sie die Gesamtdatei neu, dann schreibt Kombiva auch den Prüfbericht neu.",
                       "", ""}));
    QCOMPARE(form_->transcript, Transcript({"step: " + kStep1}));
    QCOMPARE(form_->model().status(), CheckedStatus());
    QCOMPARE(dialogs_->filesOpened.size(), 1);
  }

  // Enter and a click on "Dateien auswählen", made while the total file and
  // then its report are written, wait until the window processes events
  // again, and are delivered to what is under the mouse or has the focus
  // then: step 1. The window drops them before it enables step 1.
  void inputMadeWhileTheWindowWasBusyIsDropped() {
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    PrepareJob({Input("a.tgz", kRecordA)});
    form_->onStatus = [this](const std::string& status) {
      if (!status.ends_with(" erfolgreich erstellt.")) return;
      QWindow* window = form_->windowHandle();
      QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
      const QPointF at = ButtonOf(*form_, "ButtonOpen").geometry().center();
      for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QCoreApplication::postEvent(
            window, new QMouseEvent(type, at, window->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
      }
    };
    Click(*form_, "ButtonStart");
    QCoreApplication::processEvents();  // the event loop, once the click has been handled

    QCOMPARE(dialogs_->openRequests.size(), size_t{1});  // the one of PrepareJob
    QCOMPARE(EnabledStepControls(*form_), kStep1WithReport);
    QCOMPARE(form_->model().status(), CheckedStatus());
  }

  // The second job starts afresh but for the progress bar, which shows the
  // first run's 100 until its first input begins; the first run's report
  // can be opened until the run begins that replaces it.
  void secondJobInTheSameWindow() {
    PrepareJob({Input("a.tgz", kRecordA)});
    Click(*form_, "ButtonStart");
    QCOMPARE(form_->transcript,
             Joined({"step: ButtonBreak", "progress: 17", "status: Bearbeite Datei a.tgz",
                     "status: Erzeuge Gesamtdatei", Success(), "step: " + kStep1, "progress: 100"},
                    CheckWithBox()));
    QCOMPARE(form_->model().status(), CheckedStatus());

    PrepareJob({Input("b.tgz", kRecordB), Input("c.tgz", kRecordC)}, kStep3 + " ButtonReport");
    QCOMPARE(StatusOf(*form_), std::string());
    QCOMPARE(ProgressOf(*form_).value(), 100);
    Click(*form_, "ButtonStart");
    QCOMPARE(form_->transcript,
             Joined({"step: ButtonBreak", "progress: 14", "status: Bearbeite Datei b.tgz", "progress: 29",
                     "status: Bearbeite Datei c.tgz", "status: Erzeuge Gesamtdatei", Success(), "step: " + kStep1,
                     "progress: 100"},
                    CheckWithBox()));
    QCOMPARE(form_->model().status(), CheckedStatus());
    QCOMPARE(Member(output_, "businesscases.csv"),
             kBusinessCasesHeader + "\r\n" + kRecordB + "\r\n" + kRecordC + "\r\n");
  }
};

QTEST_MAIN(FormRunTest)
#include "form_run_test.moc"
