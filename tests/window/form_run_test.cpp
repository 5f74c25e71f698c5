// Whole jobs through the window over small exports made by the test: what
// the status line and the progress bar show, in order, and how a run ends.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <memory>

#include "form_harness.h"
#include "platform/file_system.h"

using namespace kombiva;
using namespace kombiva::test;
using Transcript = std::vector<std::string>;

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
