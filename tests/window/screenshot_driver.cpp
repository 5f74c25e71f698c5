// Pictures of the real window for the README: it runs one job over the
// INPUTS given (small exports of its own without them) into TOTAL_FILE, the
// dialogs answered from a script, and saves the window at step 1, while the
// run is under way and after it; then a second job with the second input
// left out, after it.
#include <QApplication>
#include <QTest>
#include <cstdio>

#include "form_harness.h"

using namespace kombiva;
using namespace kombiva::test;

namespace {

bool Save(QWidget& form, const QString& path) {
  if (!form.grab().save(path)) {
    std::fprintf(stderr, "kombiva-screenshots: cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s\n", qPrintable(path));
  return true;
}

QStringList MakeExports(const FormFolders& folders) {
  QStringList inputs;
  for (int day = 1; day <= 5; ++day) {
    const std::string date = "2026010" + std::to_string(day + 1);
    const std::string name = "export_KASSE01_" + date + "_Z000" + std::to_string(day) + ".tgz";
    const std::string record = "\"KASSE01\";\"" + date + "T20:00:00\";" + std::to_string(day) +
                               ";\"Umsatz\";\"\";0;1;11,90;10,00;1,90";
    inputs << QString::fromStdString(MakeExport(folders, name, record));
  }
  return inputs;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: kombiva-screenshots PICTURE_FOLDER TOTAL_FILE [INPUT...]\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]) + "/";

  FormFolders folders;
  ScriptedDialogs dialogs;
  for (int i = 3; i < argc; ++i) dialogs.inputsToChoose << QString::fromLocal8Bit(argv[i]);
  if (dialogs.inputsToChoose.isEmpty()) dialogs.inputsToChoose = MakeExports(folders);
  dialogs.outputToChoose = QString::fromLocal8Bit(argv[2]);
  // The program's own data files, built beside it: the check finds what a
  // user's would.
  JobSettings settings = folders.Settings();
  settings.dataFolder = QCoreApplication::applicationDirPath().toStdString() + "/";
  RecordingForm form(settings, dialogs);
  form.show();
  if (!QTest::qWaitForWindowExposed(&form) || !Save(form, folder + "window-step1.png")) return 1;

  Click(form, "ButtonOpen");
  Click(form, "ButtonSave");
  bool saved = false;
  // The third input's first pump: it shows its name and 30 %.
  form.AtPump(7, [&] { saved = Save(form, folder + "window-running.png"); });
  Click(form, "ButtonStart");
  if (!dialogs.failuresShown.isEmpty()) {
    std::fprintf(stderr, "kombiva-screenshots: the run failed: %s\n", qPrintable(dialogs.failuresShown.front()));
    return 1;
  }
  if (!saved || !Save(form, folder + "window-done.png")) return 1;

  dialogs.inputsToChoose.removeAt(1);
  Click(form, "ButtonOpen");
  Click(form, "ButtonSave");
  Click(form, "ButtonStart");
  return Save(form, folder + "window-gap.png") ? 0 : 1;
}
