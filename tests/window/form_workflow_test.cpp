// The three steps driven by clicks and keys, with the dialogs answered from a
// script: enabled controls, focus, cancelled dialogs.
#include <QApplication>
#include <QTest>

#include "form_harness.h"

using namespace kombiva;
using namespace kombiva::test;

// Each slot builds its own folders, scripted dialogs and form, so nothing carries over from one
// slot to the next.
class FormWorkflowTest : public QObject {
  Q_OBJECT

 private slots:
  // The happy path: every dialog is answered, the enabled controls are checked after each click,
  // and no failure message is recorded at the end.
  void stepsFollowEachConfirmedDialog() {
    FormFolders folders;
    ScriptedDialogs dialogs;
    RecordingForm form(folders.Settings(), dialogs);
    QCOMPARE(EnabledStepControls(form), kStep1);
    QCOMPARE(StatusOf(form), std::string());

    // Both answers are scripted before the clicks that open the dialogs, so each dialog finds its
    // answer waiting.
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
    // Leaves the status and progress that a finished run would leave, so the test can see that a
    // cancelled dialog keeps them.
    form.model().ShowStatus("Abgebrochen nach 3 Sekunden!");
    form.model().ShowProgress(100);

    // inputsToChoose is still empty here, so the open dialog comes back with no choice: the form
    // stays at step 1 and no working folders appear.
    Click(form, "ButtonOpen");
    QCOMPARE(EnabledStepControls(form), kStep1);
    QCOMPARE(StatusOf(form), std::string("Abgebrochen nach 3 Sekunden!"));
    QCOMPARE(ProgressOf(form).value(), 100);
    QCOMPARE(folders.WorkingFoldersLeft(), std::string());

    dialogs.inputsToChoose = {"/kassen/Z-Bericht_0815.tgz"};
    Click(form, "ButtonOpen");
    // Once a choice is confirmed, the status is cleared and the working folders "temp temp2
    // result" exist, but the progress still shows 100.
    QCOMPARE(EnabledStepControls(form), kStep2);
    QCOMPARE(StatusOf(form), std::string());
    QCOMPARE(ProgressOf(form).value(), 100);
    QCOMPARE(folders.WorkingFoldersLeft(), std::string("temp temp2 result"));

    // outputToChoose is empty, so both save clicks are cancelled and the form stays at step 2.
    Click(form, "ButtonSave");
    QCOMPARE(EnabledStepControls(form), kStep2);
    Click(form, "ButtonSave");
    QCOMPARE(dialogs.saveRequests.size(), size_t{2});
    QCOMPARE(dialogs.saveRequests[1].proposedName, std::string("Z-Berich"));
    // There are two open requests, the cancelled one and the confirmed one; the second starts in
    // the scratch folder.
    QCOMPARE(dialogs.openRequests.size(), size_t{2});
    QCOMPARE(dialogs.openRequests[1].folder, folders.scratch.path());
  }

  // The keyboard alone: the focus is on the current step's button, and Space
  // and Enter both click it.
  void keyboardWalksThroughTheStepsOnTheFocusedButton() {
    FormFolders folders;
    ScriptedDialogs dialogs;
    RecordingForm form(folders.Settings(), dialogs);
    // The window must be shown and active before focusWidget reports the form's buttons.
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    dialogs.inputsToChoose = {"/kassen/a.tgz"};
    dialogs.outputToChoose = "/pruefung/gesamt";

    QCOMPARE(QApplication::focusWidget(), &ButtonOf(form, "ButtonOpen"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(EnabledStepControls(form), kStep2);
    QCOMPARE(QApplication::focusWidget(), &ButtonOf(form, "ButtonSave"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(EnabledStepControls(form), kStep3);
    QCOMPARE(QApplication::focusWidget(), &ButtonOf(form, "ButtonStart"));
    // Only one save dialog came up, so Return clicked the focused button exactly once.
    QCOMPARE(dialogs.saveRequests.size(), size_t{1});
  }
};

QTEST_MAIN(FormWorkflowTest)
#include "form_workflow_test.moc"
