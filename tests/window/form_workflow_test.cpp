// The three steps driven by clicks, with the dialogs answered from a script:
// enabled controls, cancelled dialogs, what the dialogs are asked.
#include <QTest>

#include "form_harness.h"

using namespace kombiva;
using namespace kombiva::test;

namespace {

const std::vector<FileFilter> kOpenFilters = {{"TGZ-Dateien (*.tgz)", "*.tgz"},
                                              {"TAR-Dateien (*.tar)", "*.tar"},
                                              {"Alle Dateien (*.*)", "*.*"}};

}  // namespace

class FormWorkflowTest : public QObject {
  Q_OBJECT

 private slots:
  void stepsFollowEachConfirmedDialog() {
    FormFolders folders;
    ScriptedDialogs dialogs;
    RecordingForm form(folders.Settings(), dialogs);
    QCOMPARE(EnabledStepControls(form), kStep1);
    QCOMPARE(StatusOf(form), std::string());

    dialogs.inputsToChoose = {"/kassen/a.tgz", "/kassen/b.tgz"};
    Click(form, "ButtonOpen");
    QCOMPARE(EnabledStepControls(form), kStep2);

    dialogs.outputToChoose = "/pruefung/gesamt";
    Click(form, "ButtonSave");
    QCOMPARE(EnabledStepControls(form), kStep3);
    QCOMPARE(dialogs.failuresShown, QStringList());
  }

  // As after a run: the closing message stays until a choice is confirmed.
  void cancelledDialogsChangeNothing() {
    FormFolders folders;
    ScriptedDialogs dialogs;
    RecordingForm form(folders.Settings(), dialogs);
    form.ShowStatus("Abgebrochen nach 3 Sekunden!");
    form.ShowProgress(100);

    Click(form, "ButtonOpen");
    QCOMPARE(EnabledStepControls(form), kStep1);
    QCOMPARE(StatusOf(form), std::string("Abgebrochen nach 3 Sekunden!"));
    QCOMPARE(ProgressOf(form).value(), 100);
    QCOMPARE(folders.WorkingFoldersLeft(), std::string());

    dialogs.inputsToChoose = {"/kassen/Z-Bericht_0815.tgz"};
    Click(form, "ButtonOpen");
    QCOMPARE(EnabledStepControls(form), kStep2);
    QCOMPARE(StatusOf(form), std::string());
    QCOMPARE(ProgressOf(form).value(), 100);
    QCOMPARE(folders.WorkingFoldersLeft(), std::string("temp temp2 result"));

    Click(form, "ButtonSave");
    QCOMPARE(EnabledStepControls(form), kStep2);
    Click(form, "ButtonSave");
    QCOMPARE(dialogs.saveRequests.size(), size_t{2});
    QCOMPARE(dialogs.saveRequests[1].proposedName, QString("Z-Berich"));
    QCOMPARE(dialogs.openRequests.size(), size_t{2});
    QCOMPARE(dialogs.openRequests[1].folder, QString::fromStdString(folders.scratch.path()));
  }

  void openDialogAsksForExportsInTheProgramFolder() {
    FormFolders folders;
    ScriptedDialogs dialogs;
    RecordingForm form(folders.Settings(), dialogs);
    Click(form, "ButtonOpen");
    QCOMPARE(dialogs.openRequests.size(), size_t{1});
    const OpenDialogSetup& setup = dialogs.openRequests[0];
    QCOMPARE(setup.title, QString::fromUtf8("Wählen Sie die TGZ-Dateien aus, die zusammengeführt werden sollen"));
    QVERIFY(setup.filters == kOpenFilters);
    QCOMPARE(setup.folder, QString::fromStdString(folders.scratch.path()));
  }

  void saveDialogProposesTheFirstInputCutToEightBytes_data() {
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("proposed");
    auto row = [](const char* name, QStringList inputs, const char* proposed) {
      QTest::newRow(name) << inputs << QString::fromUtf8(proposed);
    };
    row("short name whole", {"/kassen/a.tgz"}, "a.tgz");
    row("eight bytes whole", {"/kassen/abcd.tgz"}, "abcd.tgz");
    row("long name cut", {"/kassen/Kassenabschluss_2024-03-01.tgz", "/kassen/b.tgz"}, "Kassenab");
    row("umlaut kept whole", {"/kassen/Zählerstand.tgz"}, "Zählers");
    row("umlaut across the cut left out", {"/kassen/Kasse_Köln.tgz"}, "Kasse_K");
    row("euro sign across the cut left out", {"/kassen/Umsatz_€.tgz"}, "Umsatz_");
    row("Windows folder", {"C:\\Kasse\\x.tgz"}, "x.tgz");
  }

  void saveDialogProposesTheFirstInputCutToEightBytes() {
    QFETCH(QStringList, inputs);
    QFETCH(QString, proposed);
    FormFolders folders;
    ScriptedDialogs dialogs;
    RecordingForm form(folders.Settings(), dialogs);
    dialogs.inputsToChoose = inputs;
    Click(form, "ButtonOpen");
    Click(form, "ButtonSave");
    QCOMPARE(dialogs.saveRequests.size(), size_t{1});
    const SaveDialogSetup& setup = dialogs.saveRequests[0];
    QCOMPARE(setup.proposedName, proposed);
    QCOMPARE(setup.title, QString::fromUtf8("Legen Sie den Dateinamen der zusammengeführten Gesamtdatei fest"));
    QVERIFY(setup.filters == std::vector<FileFilter>({{"TAR-Dateien (*.tar)", "*.tar"}}));
  }

  // Two windows on one program folder: the second can't take the working
  // folders, says so, and stays at step 1.
  void jobThatCannotBePreparedReturnsToStep1() {
    FormFolders folders;
    ScriptedDialogs dialogs;
    dialogs.inputsToChoose = {"/kassen/a.tgz"};
    RecordingForm first(folders.Settings(), dialogs);
    RecordingForm second(folders.Settings(), dialogs);
    Click(first, "ButtonOpen");
    Click(second, "ButtonOpen");
    QCOMPARE(EnabledStepControls(first), kStep2);
    QCOMPARE(EnabledStepControls(second), kStep1);
    QCOMPARE(dialogs.failuresShown.size(), 1);
    QVERIFY2(dialogs.failuresShown[0].contains(QString::fromStdString(folders.scratch.path())),
             qPrintable(dialogs.failuresShown[0]));
  }
};

QTEST_MAIN(FormWorkflowTest)
#include "form_workflow_test.moc"
