#pragma once

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <functional>
#include <string>
#include <vector>

#include "app/job.h"
#include "app/window/main_form.h"
#include "app/window/window_dialogs.h"
#include "support/test_support.h"

namespace kombiva::test {

// Answers the window's dialogs from a script and keeps what they were asked.
class ScriptedDialogs : public WindowDialogs {
 public:
  QStringList inputsToChoose;  // none: the user cancels
  QString outputToChoose;      // empty: the user cancels
  std::vector<OpenDialogSetup> openRequests;
  std::vector<SaveDialogSetup> saveRequests;
  QStringList failuresShown;  // the boxes' texts
  std::vector<ErrorBox> boxesShown;
  bool answerYes = false;  // to every question box
  QStringList questionsAsked;
  QStringList filesOpened;
  OpenOutcome openOutcome = OpenOutcome::Opened;

  QStringList ChooseInputs(QWidget& window, const OpenDialogSetup& setup) override;
  QString ChooseOutput(QWidget& window, const SaveDialogSetup& setup) override;
  void ShowFailure(QWidget& window, const ErrorBox& box) override;
  bool AskYesNo(QWidget& window, const QString& question) override;
  OpenOutcome OpenWithSystem(const QString& path) override;
};

// The window, with what the form shows written down as the controls show it
// right after the call: "status: ...", "progress: 17", "step: ButtonBreak"
// (the form ends each change of step by giving the focus).
class RecordingForm : public TForm1 {
 public:
  using TForm1::TForm1;

  std::vector<std::string> transcript;
  // Called with each status text once it is shown.
  std::function<void(const std::string&)> onStatus;

  // Does `action` just before the `number`th event pump from now on.
  void AtPump(int number, std::function<void()> action);

  void SetText(ControlId control, const std::string& text) override;
  void SetProgress(int percent) override;
  void SetFocus(ControlId control) override;
  void PumpEvents() override;

 private:
  int pumpsLeft_ = 0;
  std::function<void()> atPump_;
};

QLabel& LabelOf(QWidget& form, const char* name);
QWidget& ControlOf(QWidget& form, const char* name);
QPushButton& ButtonOf(QWidget& form, const char* name);
QProgressBar& ProgressOf(QWidget& form);
std::string StatusOf(QWidget& form);

// The enabled ones of the four buttons and three step labels, in layout order.
std::string EnabledStepControls(QWidget& form);
inline const std::string kStep1 = "LabelOpen ButtonOpen";
inline const std::string kStep1WithReport = kStep1 + " ButtonReport";  // after a run that wrote its report
inline const std::string kStep2 = "LabelSave ButtonSave";
inline const std::string kStep3 = "LabelStart ButtonStart";
inline const std::string kRunning = "ButtonBreak";

void Click(QWidget& form, const char* buttonName);

// A program folder of its own for each test, with the two data files.
struct FormFolders {
  ScratchFolder scratch;
  FormFolders();
  JobSettings Settings() const;
  std::string Path(const std::string& name) const { return scratch / name; }
  // The working folders that are there now, of temp, temp2 and result.
  std::string WorkingFoldersLeft() const;
};

// An export as the register writes it: businesscases.csv in a TGZ file.
// `record` is the one record behind the header line.
std::string MakeExport(const FormFolders& folders, const std::string& name, const std::string& record);
inline const std::string kBusinessCasesHeader =
    "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;GV_TYP;GV_NAME;AGENTUR_ID;UST_SCHLUESSEL;Z_UMS_BRUTTO;Z_UMS_NETTO;Z_UST";

}  // namespace kombiva::test
