// The real dialogs and error box, answered from inside their own event loop,
// and the desktop's opening of a file.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <functional>

#include "app/window/qt_window_dialogs.h"
#include "platform/file_system.h"
#include "support/test_support.h"

using namespace kombiva;
using namespace kombiva::test;

namespace {

// Runs `answer` on the dialog `name` of `window` once it is shown.
void WhenDialogShows(QWidget& window, const char* name, std::function<void(QFileDialog&)> answer) {
  // A zero-delay single shot fires on the next event-loop turn, which comes inside the modal
  // dialog's own loop started by the call after this one. If the answer neither accepts nor
  // rejects, the dialog is rejected so that the call returns. The window is captured by reference
  // and must outlive the timer.
  QTimer::singleShot(0, &window, [&window, name, answer] {
    // The search is by object name, so the dialog under test must be a child of window carrying
    // the name given here.
    auto* dialog = window.findChild<QFileDialog*>(name);
    QVERIFY(dialog && dialog->isVisible());
    answer(*dialog);
    if (dialog->isVisible()) dialog->reject();
  });
}

// Reads the filter labels from the widget dialog's type combo box; if there is no combo, the
// result is empty.
QStringList ShownFilters(QFileDialog& dialog) {
  auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
  QStringList shown;
  for (int i = 0; types && i < types->count(); ++i) shown << types->itemText(i);
  return shown;
}

// Converts through fromStdString, which reads the bytes as UTF-8.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// A title, three label-and-pattern filters and an empty folder, which each test fills in with the
// scratch folder.
const OpenDialogSetup kOpenSetup{"Wählen Sie die TGZ-Dateien aus",
                                 {{"TGZ-Dateien (*.tgz)", "*.tgz"},
                                  {"TAR-Dateien (*.tar)", "*.tar"},
                                  {"Alle Dateien (*.*)", "*.*"}},
                                 ""};

}  // namespace

class QtWindowDialogsTest : public QObject {
  Q_OBJECT

  ScratchFolder folder_;
  // The parent under which the dialogs are looked up, shared by all slots.
  QWidget window_;
  QtWindowDialogs dialogs_;

 private slots:
  // Runs once before the slots: two inputs to pick and a subfolder to wander into.
  void initTestCase() {
    window_.setWindowTitle("Norvelo Kombiva");
    WriteFile(folder_ / "a.tgz", "a");
    WriteFile(folder_ / "b.tgz", "b");
    platform::CreateFolders(folder_ / "elsewhere");
  }

  // Three rounds: a confirmed choice of two files, then a cancel after changing folder, then a
  // check that the next dialog still starts in setup.folder.
  void openDialogReturnsSeveralFilesAndOpensInItsFolderEveryTime() {
    OpenDialogSetup setup = kOpenSetup;
    setup.folder = folder_.path();
    WhenDialogShows(window_, "OpenDialog1", [&](QFileDialog& dialog) {
      QCOMPARE(dialog.windowTitle(), Q(setup.title));
      QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFiles);
      QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptOpen);
      QCOMPARE(dialog.viewMode(), QFileDialog::Detail);
      // absolutePath has no trailing slash while setup.folder ends in one, hence the appended "/".
      QCOMPARE(dialog.directory().absolutePath() + "/", Q(setup.folder));
      QCOMPARE(ShownFilters(dialog),
               QStringList({"TGZ-Dateien (*.tgz)", "TAR-Dateien (*.tar)", "Alle Dateien (*.*)"}));
      QCOMPARE(dialog.findChild<QComboBox*>("fileTypeCombo")->currentIndex(), 0);
      // Qt's file-name edit takes several quoted names; the result keeps the typed order, b before
      // a.
      dialog.findChild<QLineEdit*>("fileNameEdit")->setText("\"b.tgz\" \"a.tgz\"");
      static_cast<QDialog&>(dialog).accept();
    });
    QCOMPARE(dialogs_.ChooseInputs(window_, setup), QStringList({Q(folder_ / "b.tgz"), Q(folder_ / "a.tgz")}));

    WhenDialogShows(window_, "OpenDialog1", [&](QFileDialog& dialog) {
      QCOMPARE(dialog.directory().absolutePath() + "/", Q(setup.folder));
      dialog.setDirectory(Q(folder_ / "elsewhere"));
      dialog.reject();
    });
    // A cancelled open dialog gives an empty list.
    QCOMPARE(dialogs_.ChooseInputs(window_, setup), QStringList());
    WhenDialogShows(window_, "OpenDialog1", [&](QFileDialog& dialog) {
      QCOMPARE(dialog.directory().absolutePath() + "/", Q(setup.folder));
    });
    // This round's answer neither accepts nor rejects, so WhenDialogShows rejects the dialog
    // itself.
    dialogs_.ChooseInputs(window_, setup);
  }

  // "*.*" means every file on Windows; Qt's own "*.*" would hide names
  // without a dot.
  void allFilesFilterShowsNamesWithoutDot() {
    OpenDialogSetup setup = kOpenSetup;
    setup.folder = folder_.path();
    // Selects the last filter, "Alle Dateien (*.*)", and expects the file model to filter by "*"
    // alone.
    WhenDialogShows(window_, "OpenDialog1", [](QFileDialog& dialog) {
      dialog.selectNameFilter(dialog.nameFilters().back());
      auto* files = dialog.findChild<QFileSystemModel*>();
      QVERIFY(files);
      QCOMPARE(files->nameFilters(), QStringList({"*"}));
    });
    dialogs_.ChooseInputs(window_, setup);
  }

  // The name as typed, no extension added; an existing file is replaced
  // only after Qt's own question, which the form asks for.
  void saveDialogTakesTheNameAsTypedAndAsksBeforeReplacing() {
    // An existing file, so that typing "alt.tar" brings up the replace question.
    WriteFile(folder_ / "alt.tar", "older");
    const SaveDialogSetup setup{"Legen Sie den Dateinamen fest", {{"TAR-Dateien (*.tar)", "*.tar"}}, "Kasse_K"};
    struct Case {
      const char* typed;
      QMessageBox::StandardButton answer;  // to the question, if one comes
      bool asked;
      bool chosen;
    };
    // A new name is taken without a question; an existing name answered Yes gives its path, and
    // answered No gives an empty result.
    for (const Case& c : {Case{"gesamt", QMessageBox::NoButton, false, true}, Case{"alt.tar", QMessageBox::Yes, true, true},
                          Case{"alt.tar", QMessageBox::No, true, false}}) {
      bool asked = false;
      WhenDialogShows(window_, "SaveDialog1", [&](QFileDialog& dialog) {
        QCOMPARE(dialog.windowTitle(), Q(setup.title));
        QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog.defaultSuffix(), QString());
        QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(ShownFilters(dialog), QStringList({"TAR-Dateien (*.tar)"}));
        QLineEdit* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        QCOMPARE(name->text(), Q(setup.proposedName));
        dialog.setDirectory(Q(folder_.path()));
        name->setText(c.typed);
        // The question runs its own loop inside accept().
        QTimer::singleShot(0, [&asked, &c] {
          if (auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            asked = true;
            question->button(c.answer)->click();
          }
        });
        static_cast<QDialog&>(dialog).accept();
      });
      // The expected path is the typed name in the folder, with no suffix added.
      QCOMPARE(dialogs_.ChooseOutput(window_, setup), c.chosen ? Q(folder_ / c.typed) : QString());
      QCOMPARE(asked, c.asked);
    }
  }

  void cancelledSaveDialogGivesNoName() {
    WhenDialogShows(window_, "SaveDialog1", [](QFileDialog& dialog) { dialog.reject(); });
    // Cancelling gives an empty QString.
    QCOMPARE(dialogs_.ChooseOutput(window_, {"Titel", {{"TAR-Dateien (*.tar)", "*.tar"}}, "a.tgz"}), QString());
  }

  // The German text in the box, the system's behind "Details", and
  // "Ordner öffnen" where the box offers a folder and xdg-open is there.
  void failureIsShownInAnErrorBoxWithItsDetails() {
    // The third field, the folder to offer, is empty, so the box must not offer "Ordner öffnen".
    const ErrorBox failure{"„Kasse_Köln.tgz“ ist keine TGZ- oder TAR-Datei oder ist beschädigt.",
                           "/kassen/Kasse_Köln.tgz: unexpected end of the archive", ""};
    QString shown, details;
    QStringList buttons;
    auto look = [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box);
      QCOMPARE(box->icon(), QMessageBox::Critical);
      shown = box->text();
      details = box->detailedText();
      buttons.clear();
      for (QAbstractButton* button : box->buttons()) {
        // Only action-role buttons labelled "Ordner öffnen" are collected.
        if (box->buttonRole(button) != QMessageBox::ActionRole || button->text() != "Ordner öffnen") continue;
        buttons << button->text();
      }
      box->button(QMessageBox::Ok)->click();
    };
    // Queued before ShowFailure so that it runs inside the box's modal loop.
    QTimer::singleShot(0, &window_, look);
    dialogs_.ShowFailure(window_, failure);
    QCOMPARE(shown, Q(failure.text));
    QCOMPARE(details, Q(failure.details));
    QCOMPARE(buttons, QStringList());

    // The fake xdg-open writes its first argument to a file called "shown" beside itself.
    const std::string bin = folder_ / "bin-folder/";
    platform::CreateFolders(bin);
    WriteFile(bin + "xdg-open", "#!/bin/sh\necho \"$1\" >\"$(dirname \"$0\")/shown\"\n");
    std::filesystem::permissions(bin + "xdg-open", std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
    const QByteArray path = qgetenv("PATH");
    // bin comes first in PATH so the fake is found before any real xdg-open; the old PATH is put
    // back once the box has closed.
    qputenv("PATH", QByteArray::fromStdString(bin + ":" + path.toStdString()));
    const ErrorBox notOpened{"Der Prüfbericht konnte nicht geöffnet werden.", "", folder_ / "G.tar.pruefbericht.html"};
    QTimer::singleShot(0, &window_, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box);
      for (QAbstractButton* button : box->buttons()) {
        // Clicks the folder button if the box has one; otherwise it falls back to OK.
        if (button->text() == "Ordner öffnen") return button->click();
      }
      box->button(QMessageBox::Ok)->click();
    });
    dialogs_.ShowFailure(window_, notOpened);
    qputenv("PATH", path);
    // The script runs as a separate process, so this waits up to 100 × 20 ms for its file.
    for (int i = 0; i < 100 && !platform::FileExists(bin + "shown"); ++i) QTest::qWait(20);
    // The expected argument is the scratch folder without its trailing slash, that is, the
    // report's folder rather than the report itself.
    QCOMPARE(ReadFile(bin + "shown"), folder_.path().substr(0, folder_.path().size() - 1) + "\n");
  }

  void questionBoxAnswersYesOrNo() {
    const QString question = QString::fromUtf8("Prüfbericht öffnen?");
    // Each answer is tried once; AskYesNo is true only for Yes.
    for (QMessageBox::StandardButton answer : {QMessageBox::Yes, QMessageBox::No}) {
      QString shown;
      QTimer::singleShot(0, &window_, [&shown, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        QCOMPARE(box->icon(), QMessageBox::Question);
        QVERIFY(box->button(QMessageBox::Yes) && box->button(QMessageBox::No));
        shown = box->text();
        box->button(answer)->click();
      });
      QCOMPARE(dialogs_.AskYesNo(window_, question), answer == QMessageBox::Yes);
      QCOMPARE(shown, question);
    }
  }

  // A fake xdg-open stands in for the desktop's: an error within the wait is
  // a failure, one still running after it has opened the file. The window
  // repaints meanwhile (a timer fires during the wait).
  void openWithSystemSaysWhetherTheDesktopOpenedTheFile() {
    struct Case {
      const char* xdgOpen;  // the script's body; none: there is no xdg-open
      std::chrono::milliseconds wait;
      OpenOutcome outcome;
      bool takesItsTime;
    };
    // The cases: a script that finishes late but well is Opened; exit 4 is Failed; exit 3 is
    // NoProgram; a script still running when the 300 ms wait ends counts as Opened; with no script
    // at all, it is NoProgram.
    const Case cases[] = {
        {"sleep 0.2; echo \"$1\" >\"$(dirname \"$0\")/asked\"", std::chrono::seconds(5), OpenOutcome::Opened, true},
        {"exit 4", std::chrono::seconds(5), OpenOutcome::Failed, false},     // xdg-open's "the action failed"
        {"exit 3", std::chrono::seconds(5), OpenOutcome::NoProgram, false},  // "a required tool could not be found"
        {"exec sleep 10", std::chrono::milliseconds(300), OpenOutcome::Opened, true},
        {nullptr, std::chrono::seconds(5), OpenOutcome::NoProgram, false},
    };
    const std::string report = folder_ / "Gesamt datei.tar.pruefbericht.html";
    const QByteArray path = qgetenv("PATH");
    for (const Case& c : cases) {
      // &c - cases is the case index, so each case gets its own folder, bin0 to bin4.
      const std::string bin = folder_ / ("bin" + std::to_string(&c - cases) + "/");
      platform::CreateFolders(bin);
      if (c.xdgOpen) {
        WriteFile(bin + "xdg-open", std::string("#!/bin/sh\n") + c.xdgOpen + "\n");
        std::filesystem::permissions(bin + "xdg-open", std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add);
      }
      // Without a script, PATH holds only the empty folder, so no xdg-open can be found.
      qputenv("PATH", QByteArray::fromStdString(c.xdgOpen ? bin + ":" + path.toStdString() : bin));
      bool timerFired = false;
      // Destroying timerOwner at the end of the iteration drops a timer that has not fired.
      QObject timerOwner;  // takes the timer along if it never fires
      QTimer::singleShot(0, &timerOwner, [&timerFired] { timerFired = true; });
      const OpenOutcome opened = QtWindowDialogs(c.wait).OpenWithSystem(Q(report));
      qputenv("PATH", path);
      QCOMPARE(opened, c.outcome);
      // For the cases that take their time, the timer firing shows that events were processed
      // during the wait.
      if (c.takesItsTime) QVERIFY(timerFired);
    }
    // The path with a space in it reached the script intact as its first argument.
    QCOMPARE(ReadFile(folder_ / "bin0/asked"), report + "\n");
  }
};

QTEST_MAIN(QtWindowDialogsTest)
#include "qt_window_dialogs_test.moc"
