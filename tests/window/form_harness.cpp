/*
 * Test doubles and helpers for driving the main window without real dialogs. ScriptedDialogs
 * records every request it gets and answers with values the test set beforehand. RecordingForm
 * lets TForm1 change each control first, then appends what that control now shows to `transcript`.
 * It can also run a test action at a chosen event pump. The free helpers find controls by object
 * name, and FormFolders fills a scratch program folder with the two data files. MakeExport packs a
 * one-record businesscases.csv into a TGZ file with tar.
 */
#include "form_harness.h"

#include <QTest>
#include <stdexcept>

#include "platform/file_system.h"

namespace kombiva::test {

QStringList ScriptedDialogs::ChooseInputs(QWidget&, const OpenDialogSetup& setup) {
  openRequests.push_back(setup);
  return inputsToChoose;
}

QString ScriptedDialogs::ChooseOutput(QWidget&, const SaveDialogSetup& setup) {
  saveRequests.push_back(setup);
  return outputToChoose;
}

void ScriptedDialogs::ShowFailure(QWidget&, const ErrorBox& box) {
  failuresShown << QString::fromStdString(box.text);
  boxesShown.push_back(box);
}

bool ScriptedDialogs::AskYesNo(QWidget&, const QString& question) {
  questionsAsked << question;
  return answerYes;
}

OpenOutcome ScriptedDialogs::OpenWithSystem(const QString& path) {
  filesOpened << path;
  return openOutcome;
}

void RecordingForm::SetText(ControlId control, const std::string& text) {
  TForm1::SetText(control, text);
  // Only status label changes are recorded; the text is read back from the label, so a path
  // shortened to fit appears as shown rather than as passed in.
  if (control != ControlId::LabelStatus) return;
  transcript.push_back("status: " + StatusOf(*this));
  if (onStatus) onStatus(text);
}

void RecordingForm::SetProgress(int percent) {
  TForm1::SetProgress(percent);
  // The value is read from the bar after the base call, so the transcript holds what the bar
  // actually holds.
  transcript.push_back("progress: " + std::to_string(ProgressOf(*this).value()));
}

void RecordingForm::SetFocus(ControlId control) {
  TForm1::SetFocus(control);
  // Each focus change records the enabled step controls, e.g. "step: LabelOpen ButtonOpen".
  transcript.push_back("step: " + EnabledStepControls(*this));
}

void RecordingForm::AtPump(int number, std::function<void()> action) {
  pumpsLeft_ = number;
  atPump_ = std::move(action);
}

void RecordingForm::PumpEvents() {
  // The count only falls while positive: after AtPump(2, a), the second pump runs `a` before the
  // base pump, and later pumps run nothing until AtPump is called again; a number of 0 never
  // fires.
  if (pumpsLeft_ > 0 && --pumpsLeft_ == 0) atPump_();
  TForm1::PumpEvents();
}

template <typename Control>
Control& Find(QWidget& form, const char* name) {
  auto* control = form.findChild<Control*>(name);
  // A missing control throws, naming it, instead of handing back null.
  if (!control) throw std::runtime_error(std::string("no control ") + name);
  return *control;
}

QLabel& LabelOf(QWidget& form, const char* name) { return Find<QLabel>(form, name); }
QWidget& ControlOf(QWidget& form, const char* name) { return Find<QWidget>(form, name); }
QPushButton& ButtonOf(QWidget& form, const char* name) { return Find<QPushButton>(form, name); }
QProgressBar& ProgressOf(QWidget& form) { return Find<QProgressBar>(form, "ProgressBar1"); }
std::string StatusOf(QWidget& form) { return LabelOf(form, "LabelStatus").text().toStdString(); }

std::string EnabledStepControls(QWidget& form) {
  std::string enabled;
  for (const char* name :
       {"LabelOpen", "ButtonOpen", "LabelSave", "ButtonSave", "LabelStart", "ButtonStart", "ButtonBreak",
        "ButtonReport"}) {
    auto* control = form.findChild<QWidget*>(name);
    // Absent controls are skipped; names are joined by single blanks with no leading blank.
    if (control && control->isEnabled()) enabled += (enabled.empty() ? "" : " ") + std::string(name);
  }
  return enabled;
}

void Click(QWidget& form, const char* buttonName) {
  QTest::mouseClick(&ButtonOf(form, buttonName), Qt::LeftButton);
}

FormFolders::FormFolders() {
  WriteFile(scratch / "index.xml", "<?xml version=\"1.0\"?><DataSet/>\r\n");
  WriteFile(scratch / "gdpdu-01-09-2004.dtd", "<!ELEMENT DataSet ANY>\r\n");
}

JobSettings FormFolders::Settings() const { return JobSettings{scratch.path(), scratch.path(), ',', '.'}; }

std::string FormFolders::WorkingFoldersLeft() const {
  std::string left;
  for (const char* name : {"temp", "temp2", "result"}) {
    // Joined like EnabledStepControls, e.g. "temp result" when temp2 is gone.
    if (platform::FolderExists(scratch / name)) left += (left.empty() ? "" : " ") + std::string(name);
  }
  return left;
}

std::string MakeExport(const FormFolders& folders, const std::string& name, const std::string& record) {
  const std::string staging = folders.Path("staging/" + name);
  platform::CreateFolders(staging);
  platform::CreateFolders(folders.Path("inputs"));
  WriteFile(staging + "/businesscases.csv", kBusinessCasesHeader + "\r\n" + record + "\r\n");
  WriteFile(staging + "/index.xml", "<DataSet/>\r\n");
  const std::string archive = folders.Path("inputs/" + name);
  CommandResult packed =
      RunCommand("tar -C " + ShellQuote(staging) + " -czf " + ShellQuote(archive) + " businesscases.csv index.xml");
  // A non-zero exit throws with tar's own output, so a broken fixture stops the test at once.
  if (packed.exitCode != 0) throw std::runtime_error("tar failed: " + packed.output);
  return archive;
}

}  // namespace kombiva::test
