// The Win32 window: every control's class, text, place, font and enabled
// state in each step, whole runs with the dialogs behind the seam, the
// failure path, input made while the window was busy and the shell's
// opening of a file, scaled for the screen's dpi (the test runs at 96 and
// again at 144 dpi).
#include <gtest/gtest.h>

#include "app/win32/win32_api.h"
// After windows.h, which it needs.
#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/form/failure_headline.h"
#include "app/form/form_steps.h"
#include "app/win32/win32_dialogs.h"
#include "app/win32/win32_form.h"
#include "archive/create_tar_archive.h"
#include "form/longest_status_texts.h"
#include "platform/file_system.h"
#include "platform/utf16_win32.h"

namespace kombiva {
namespace {

using platform::ToUtf16;
using platform::ToUtf8;

class ScriptedDialogs : public Win32Dialogs {
 public:
  std::vector<std::string> inputsToChoose;
  std::string outputToChoose;
  std::vector<std::string> failuresShown;  // the boxes' texts
  std::vector<ErrorBox> boxesShown;
  std::vector<std::string> questionsAsked;
  bool answerYes = false;  // to every question
  std::vector<std::string> filesOpened;
  OpenOutcome openOutcome = OpenOutcome::Opened;

  int inputChoices = 0;

  std::vector<std::string> ChooseInputs(HWND, const OpenDialogSetup&) override {
    ++inputChoices;
    return inputsToChoose;
  }
  std::string ChooseOutput(HWND, const SaveDialogSetup&) override { return outputToChoose; }
  void ShowFailure(HWND, const ErrorBox& box) override {
    failuresShown.push_back(box.text);
    boxesShown.push_back(box);
  }
  bool AskYesNo(HWND, const std::string& question) override {
    questionsAsked.push_back(question);
    return answerYes;
  }
  OpenOutcome OpenWithSystem(HWND, const std::string& path) override {
    filesOpened.push_back(path);
    return openOutcome;
  }
};

// The window, telling the test each status text as it is shown.
class ObservedForm : public Win32Form {
 public:
  using Win32Form::Win32Form;
  std::function<void(const std::string&)> onStatus;
  // Called before each time the window takes its messages during a run.
  std::function<void()> beforePump;

  void SetText(ControlId control, const std::string& text) override {
    Win32Form::SetText(control, text);
    if (control == ControlId::LabelStatus && onStatus) onStatus(text);
  }
  void PumpEvents() override {
    if (beforePump) beforePump();
    Win32Form::PumpEvents();
  }
};

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(std::filesystem::path(ToUtf16(path)), std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(std::filesystem::path(ToUtf16(path)), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string TextOf(HWND control) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  std::string utf8 = ToUtf8(text);
  std::string withoutCr;
  for (char c : utf8) {
    if (c != '\r') withoutCr += c;
  }
  return withoutCr;
}

std::string ClassOf(HWND control) {
  wchar_t name[64] = {};
  GetClassNameW(control, name, 64);
  return ToUtf8(name);
}

std::string ExpectedClass(ControlKind kind) {
  switch (kind) {
    case ControlKind::WrappingLabel:
    case ControlKind::TextLabel:
      return "Static";
    case ControlKind::Button:
      return "Button";
    case ControlKind::ProgressBar:
      break;
  }
  return "msctls_progress32";
}

RECT PlaceOf(HWND control) {
  RECT place{};
  GetWindowRect(control, &place);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
  return place;
}

LOGFONTW FontOf(HWND control) {
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font), &font);
  return font;
}

void Click(Win32Form& form, ControlId button) { SendMessageW(form.ControlOf(button), BM_CLICK, 0, 0); }

const std::string kHeader = "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;GV_TYP;GV_NAME;AGENTUR_ID;UST_SCHLUESSEL;Z_UMS_BRUTTO;"
                            "Z_UMS_NETTO;Z_UST";
const std::string kRecordA = "\"K1\";\"2024-03-01T20:00:00\";1;\"Umsatz\";\"Brötchen\";0;1;11,90;10,00;1,90";
const std::string kRecordB = "\"K1\";\"2024-03-02T20:00:00\";2;\"Umsatz\";\"Kaffee\";0;1;3,50;2,94;0,56";

class Win32WindowTest : public testing::Test {
 protected:
  Win32WindowTest() {
    INITCOMMONCONTROLSEX commonControls{sizeof(commonControls), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&commonControls);
    WriteFile(folder_ + "index.xml", "<DataSet/>\r\n");
    WriteFile(folder_ + "gdpdu-01-09-2004.dtd", "<!ELEMENT DataSet ANY>\r\n");
    form_ = std::make_unique<ObservedForm>(JobSettings{folder_, folder_, ',', '.'}, dialogs_);
    form_->Show(SW_SHOWNORMAL);
    Settle();
  }

  // Lets the display server's answers to the window's moves come in.
  void Settle() {
    for (int i = 0; i < 5; ++i) {
      form_->PumpEvents();
      Sleep(40);
    }
  }
  ~Win32WindowTest() override {
    form_.reset();
    platform::RemoveFolderTree(folder_);
  }

  // A plain TAR export holding businesscases.csv with one record.
  std::string Input(const std::string& name, const std::string& record) {
    const std::string staging = folder_ + "staging-" + name + "\\";
    platform::CreateFolders(staging);
    WriteFile(staging + "businesscases.csv", kHeader + "\r\n" + record + "\r\n");
    CreateTarArchive(staging, folder_ + name);
    return folder_ + name;
  }

  // An export cut off inside its businesscases.csv.
  std::string Damaged(const std::string& name) {
    const std::string input = Input(name, kRecordA);
    WriteFile(input, ReadFile(input).substr(0, 600));
    return input;
  }

  std::string Report() const { return output_ + ".pruefbericht.html"; }
  std::string Status() const { return TextOf(form_->ControlOf(ControlId::LabelStatus)); }
  int Progress() const {
    return static_cast<int>(SendMessageW(form_->ControlOf(ControlId::ProgressBar1), PBM_GETPOS, 0, 0));
  }

  int Scaled(int pixels) const { return MulDiv(pixels, static_cast<int>(form_->dpi()), 96); }

  // Every control against the layout table, scaled, in the given step;
  // "Prüfbericht öffnen" enabled where a run's report exists.
  void ExpectControlsIn(JobStep step, bool reportExists = false) {
    RECT client{};
    GetClientRect(form_->window(), &client);
    EXPECT_EQ(client.right, Scaled(kClientWidth));
    EXPECT_EQ(client.bottom, Scaled(ClientHeight(form_->model().statusLines())));
    for (const ControlLayout& layout : kControls) {
      SCOPED_TRACE(std::string(layout.name));
      HWND control = form_->ControlOf(layout.id);
      EXPECT_EQ(ClassOf(control), ExpectedClass(layout.kind));
      if (layout.id != ControlId::LabelStatus) {
        EXPECT_EQ(TextOf(control), TextWithAccessKey(layout));
      }
      const RECT place = PlaceOf(control);
      EXPECT_EQ(place.left, Scaled(layout.left));
      EXPECT_EQ(place.top, Scaled(TopOf(layout, form_->model().statusLines())));
      if (!layout.sizedToText()) {
        EXPECT_EQ(place.right - place.left, Scaled(layout.width));
        EXPECT_EQ(place.bottom - place.top, Scaled(layout.height));
      }
      const bool enabled = EnabledIn(layout.id, step) && (layout.id != ControlId::ButtonReport || reportExists);
      EXPECT_EQ(IsWindowEnabled(control) != FALSE, enabled);
      const LOGFONTW font = FontOf(control);
      if (layout.font == ControlFont::Calibri16) {
        EXPECT_EQ(font.lfHeight, -MulDiv(16, static_cast<int>(form_->dpi()), 96));
        EXPECT_EQ(ToUtf8(font.lfFaceName), "Calibri");
      }
    }
    EXPECT_EQ(GetFocus(), form_->ControlOf(FocusIn(step)));
  }

  // Steps 1 to 3 checked on the way; the run is left to the test.
  void ChooseFiles(std::vector<std::string> inputs) {
    ExpectControlsIn(JobStep::ChooseInputs);
    dialogs_.inputsToChoose = std::move(inputs);
    dialogs_.outputToChoose = output_;
    Click(*form_, ControlId::ButtonOpen);
    ExpectControlsIn(JobStep::NameOutput);
    Click(*form_, ControlId::ButtonSave);
    ExpectControlsIn(JobStep::Start);
  }

  void ExpectBackAtStep1(bool reportExists = false) {
    ExpectControlsIn(JobStep::ChooseInputs, reportExists);
    EXPECT_EQ(SendMessageW(form_->ControlOf(ControlId::ProgressBar1), PBM_GETPOS, 0, 0), 100);
  }

  std::string folder_ = platform::CreatePrivateTempFolder("kombiva-win32");
  std::string output_ = folder_ + "Gesamtdatei.tar";
  ScriptedDialogs dialogs_;
  std::unique_ptr<ObservedForm> form_;
};

TEST_F(Win32WindowTest, CaptionIconAndDpi) {
  const char* expected = std::getenv("KOMBIVA_TEST_DPI");
  if (expected) {
    EXPECT_EQ(form_->dpi(), static_cast<UINT>(std::atoi(expected)));
  }
  EXPECT_EQ(TextOf(form_->window()), "Norvelo Kombiva");
  EXPECT_EQ(GetWindowLongW(form_->window(), GWL_STYLE) & WS_THICKFRAME, 0);
  EXPECT_NE(GetClassLongPtrW(form_->window(), GCLP_HICON), 0u);
}

// The longest status texts, measured with GDI in the status line's own
// font: whole on at most two lines within the progress bar's width, the
// path or name shortened before anything else; a second line moves the bar
// and what lies below, and the window grows.
TEST_F(Win32WindowTest, LongestStatusTextsAreWhollyVisible) {
  const std::string folder = "C:\\Users\\anna\\Dokumente\\Steuerberatung Müller und Partner\\Mandanten\\"
                             "Bäckerei Schmidt\\Kassenprüfung 2026\\";
  const std::string input = "export_KASSE01_20260120_Z0020_Bäckerei_Schmidt_Filiale_Marktplatz.tgz";
  const std::string outputName = "Kasse Januar 2026 mit Lücke und doppeltem Abschluss, Bäckerei Schmidt.tar";
  output_ = folder + outputName;
  ChooseFiles({folder + input});
  HWND status = form_->ControlOf(ControlId::LabelStatus);
  HWND bar = form_->ControlOf(ControlId::ProgressBar1);
  for (const test::StatusText& longest : test::LongestStatusTexts(output_, outputName, input)) {
    SCOPED_TRACE(longest.text);
    form_->model().ShowStatus(longest.text);
    const std::string shown = TextOf(status);
    std::vector<std::string> lines{""};
    for (char c : shown) {
      if (c == '\n') {
        lines.emplace_back();
      } else {
        lines.back() += c;
      }
    }
    ASSERT_LE(lines.size(), 2u) << shown;
    std::string joined;
    for (const std::string& line : lines) {
      // A line that ends in a separator goes on in the path, any other after a blank.
      joined += (joined.empty() || joined.back() == '\\' ? "" : " ") + line;
    }
    EXPECT_TRUE(joined.ends_with(longest.whole)) << shown;
    HDC context = GetDC(status);
    HGDIOBJ previous = SelectObject(context, reinterpret_cast<HFONT>(SendMessageW(status, WM_GETFONT, 0, 0)));
    for (const std::string& line : lines) {
      const std::wstring wide = ToUtf16(line);
      SIZE size{};
      GetTextExtentPoint32W(context, wide.c_str(), static_cast<int>(wide.size()), &size);
      EXPECT_LE(size.cx, Scaled(kStatusWidth)) << line;
    }
    SelectObject(context, previous);
    ReleaseDC(status, context);
    const int lineCount = static_cast<int>(lines.size());
    EXPECT_LT(PlaceOf(status).bottom, PlaceOf(bar).top + 1);
    EXPECT_EQ(PlaceOf(bar).top, Scaled(TopOf(LayoutOf(ControlId::ProgressBar1), lineCount)));
    RECT client{};
    GetClientRect(form_->window(), &client);
    EXPECT_EQ(client.bottom, Scaled(ClientHeight(lineCount)));
    EXPECT_LE(PlaceOf(form_->ControlOf(ControlId::ButtonReport)).bottom, client.bottom);
  }
}

// Alt and the underlined letter click the enabled button through the
// dialog manager; a disabled one stays as it is.
TEST_F(Win32WindowTest, AltAndALetterClickTheButton) {
  dialogs_.inputsToChoose = {folder_ + "a.tgz"};
  for (char letter : {'F', 'D'}) {  // "Dateinamen festlegen" is not yet enabled
    MSG alt{form_->window(), WM_SYSCHAR, static_cast<WPARAM>(letter + ('a' - 'A')), 1 << 29, 0, {}};
    Win32Form::Dispatch(alt, form_->window());
  }
  EXPECT_EQ(dialogs_.inputChoices, 1);
  ExpectControlsIn(JobStep::NameOutput);
}

// Enter clicks the focused button as Space does, through the message loop.
TEST_F(Win32WindowTest, EnterAndSpaceClickTheFocusedButton) {
  dialogs_.inputsToChoose = {folder_ + "a.tgz"};
  dialogs_.outputToChoose = output_;
  ASSERT_EQ(GetFocus(), form_->ControlOf(ControlId::ButtonOpen));
  MSG enter{GetFocus(), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  Win32Form::Dispatch(enter, form_->window());
  ExpectControlsIn(JobStep::NameOutput);

  for (UINT key : {WM_KEYDOWN, WM_KEYUP}) {
    MSG space{GetFocus(), key, VK_SPACE, 0, 0, {}};
    Win32Form::Dispatch(space, form_->window());
  }
  ExpectControlsIn(JobStep::Start);
}

TEST_F(Win32WindowTest, WholeRunThroughEveryStep) {
  ChooseFiles({Input("a.tar", kRecordA), Input("b.tar", kRecordB)});
  Click(*form_, ControlId::ButtonStart);

  EXPECT_EQ(dialogs_.failuresShown, std::vector<std::string>());
  EXPECT_EQ(form_->model().status(),
            "Gesamtdatei „Gesamtdatei.tar“ erstellt; die Prüfung hat Probleme gefunden: 3 Tabellen fehlen (siehe Prüfbericht).");
  ExpectBackAtStep1(true);
  EXPECT_NE(ReadFile(output_).find(kRecordA + "\r\n" + kRecordB + "\r\n"), std::string::npos);
  // Closings, receipts and VAT rates are missing: the check's box asks.
  EXPECT_EQ(dialogs_.questionsAsked,
            std::vector<std::string>{"Ergebnis der Prüfung: 1 Fehler (3 Stellen) · 2 Warnungen (13 Stellen) · 1 "
                                     "Hinweis (4 Stellen).\n\n"
                                     "Die Gesamtdatei enthält keine Kassenabschlüsse (cashpointclosing.csv fehlt).\n\n"
                                     "Die Gesamtdatei enthält keine Steuersätze (vat.csv fehlt).\n\n"
                                     "Die Gesamtdatei enthält keine Belege (transactions.csv fehlt).\n\n"
                                     "Möchten Sie den Prüfbericht öffnen?"});
}

// "Abbrechen" clicked through the message queue reaches the run in its
// first event pump: the first input is finished, the second never begun.
TEST_F(Win32WindowTest, BreakPostedDuringTheRunStopsIt) {
  ChooseFiles({Input("a.tar", kRecordA), Input("b.tar", kRecordB)});
  PostMessageW(form_->ControlOf(ControlId::ButtonBreak), BM_CLICK, 0, 0);
  Click(*form_, ControlId::ButtonStart);

  const std::string status = TextOf(form_->ControlOf(ControlId::LabelStatus));
  EXPECT_EQ(status.rfind("Abgebrochen nach ", 0), 0u) << status;
  EXPECT_FALSE(platform::FileExists(output_));
  ExpectBackAtStep1();
}

// A click on "Abbrechen" posted while the total file is written waits until
// the window takes messages after the next few MiB: the writing stops, no
// part of the new total file is left, and the older one stays as it was.
TEST_F(Win32WindowTest, BreakPostedWhileTheTotalFileIsWrittenStopsIt) {
  WriteFile(output_, "older total file");
  const std::string longName(9 * 1024 * 1024, 'x');
  ChooseFiles({Input("a.tar", "\"K1\";\"2024-03-01T20:00:00\";1;\"Umsatz\";\"" + longName + "\";0;1;11,90;10,00;1,90")});
  bool writing = false;
  int pumpsWhileWriting = 0;
  form_->onStatus = [&](const std::string& status) { writing = status == "Erzeuge Gesamtdatei"; };
  // The first pump comes before the writing begins, the second from within.
  form_->beforePump = [&] {
    if (writing && ++pumpsWhileWriting == 2) PostMessageW(form_->ControlOf(ControlId::ButtonBreak), BM_CLICK, 0, 0);
  };
  Click(*form_, ControlId::ButtonStart);

  const std::string& status = form_->model().status();
  EXPECT_TRUE(status.starts_with("Abgebrochen nach ") &&
              status.ends_with("! Die vorhandene Datei „Gesamtdatei.tar“ bleibt unverändert."))
      << status;
  EXPECT_EQ(ReadFile(output_), "older total file");
  for (const platform::FolderEntry& entry : platform::ListFolder(folder_)) {
    EXPECT_FALSE(entry.name.starts_with("~kombiva-")) << entry.name;
  }
  ExpectBackAtStep1();
}

// Enter and a click on "Dateien auswählen", made while the total file and
// then its report are written, wait in the queue until the window takes
// messages again, when step 1 is enabled and has the focus. The window
// drops them first.
TEST_F(Win32WindowTest, InputMadeWhileTheWindowWasBusyIsDropped) {
  ChooseFiles({Input("a.tar", kRecordA)});
  form_->onStatus = [this](const std::string& status) {
    if (!status.ends_with(" erfolgreich erstellt.")) return;
    PostMessageW(form_->window(), WM_KEYDOWN, VK_RETURN, 0);
    HWND open = form_->ControlOf(ControlId::ButtonOpen);
    RECT area{};
    GetClientRect(open, &area);
    const LPARAM centre = MAKELPARAM(area.right / 2, area.bottom / 2);
    PostMessageW(open, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    PostMessageW(open, WM_LBUTTONUP, 0, centre);
  };
  Click(*form_, ControlId::ButtonStart);
  form_->PumpEvents();  // the message loop, once the click has been handled

  EXPECT_EQ(dialogs_.inputChoices, 1);  // the one of ChooseFiles
  EXPECT_EQ(form_->model().status(),
            "Gesamtdatei „Gesamtdatei.tar“ erstellt; die Prüfung hat Probleme gefunden: 3 Tabellen fehlen (siehe Prüfbericht).");
  ExpectBackAtStep1(true);
}

// The shell's answer decides: a file that isn't there can't be opened, a
// program can be started. (A file of a type without a program fails under
// wine too, but Windows 8 and later offer their "Open with" choice then.)
TEST_F(Win32WindowTest, OpeningWithTheSystemSaysWhetherItWorked) {
  SystemDialogs system;
  EXPECT_EQ(system.OpenWithSystem(form_->window(), folder_ + "Prüfbericht weg.html"), OpenOutcome::Failed);
  wchar_t systemFolder[MAX_PATH] = {};
  GetSystemDirectoryW(systemFolder, MAX_PATH);
  EXPECT_EQ(system.OpenWithSystem(form_->window(), ToUtf8(systemFolder) + "\\rundll32.exe"), OpenOutcome::Opened);
}

TEST_F(Win32WindowTest, FailureIsShownAndTheWindowReturnsToStep1) {
  ChooseFiles({Input("a.tar", kRecordA), folder_ + "weg.tar"});
  Click(*form_, ControlId::ButtonStart);

  ASSERT_EQ(dialogs_.failuresShown.size(), 1u);
  EXPECT_NE(dialogs_.failuresShown[0].find("weg.tar"), std::string::npos) << dialogs_.failuresShown[0];
  ExpectControlsIn(JobStep::ChooseInputs);
  EXPECT_FALSE(platform::FileExists(output_));
}

// Damaged inputs: the others are read through, and one box names every one
// that fails, the system's texts in its details. No total file; the status
// says why; the bar starts again.
TEST_F(Win32WindowTest, DamagedInputsAreNamedTogether) {
  const std::string isDamaged = "“ ist keine TGZ- oder TAR-Datei oder ist beschädigt.";
  const std::string several = "Es wurde keine Gesamtdatei erstellt. Erstellen Sie den Export dieser "
                              "Kassenabschlüsse an der Kasse neu, oder lassen Sie die Dateien weg, und erstellen "
                              "Sie die Gesamtdatei dann neu.";
  struct Case {
    std::string what;
    std::vector<std::string> inputs;
    std::vector<std::string> failing;
    std::string box;
    std::string status;
  };
  const std::string missing = folder_ + "weg.tar";
  const std::vector<Case> cases = {
      {"three damaged, one unreadable",
       {Damaged("d1.tar"), Input("a.tar", kRecordA), Damaged("d2.tar"), missing, Damaged("d3.tar"),
        Input("c.tar", kRecordB)},
       {folder_ + "d1.tar", folder_ + "d2.tar", missing, folder_ + "d3.tar"},
       "„d1.tar" + isDamaged + "\n„d2.tar" + isDamaged + "\nDie Datei „weg.tar“ kann nicht gelesen werden.\n„d3.tar" +
           isDamaged + "\n\n" + several,
       "Keine Gesamtdatei erstellt: 3 Eingabedateien sind beschädigt und 1 kann nicht gelesen werden."},
      // The last is read first, for its certificate.
      {"damaged last",
       {Input("a.tar", kRecordA), Damaged("b.tar"), Damaged("z.tar")},
       {folder_ + "b.tar", folder_ + "z.tar"},
       "„b.tar" + isDamaged + "\n„z.tar" + isDamaged + "\n\n" + several,
       "Keine Gesamtdatei erstellt: 2 Eingabedateien sind beschädigt."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs_.boxesShown.clear();
    ChooseFiles(c.inputs);
    Click(*form_, ControlId::ButtonStart);

    ASSERT_EQ(dialogs_.boxesShown.size(), 1u);
    EXPECT_EQ(dialogs_.boxesShown[0].text, c.box);
    const std::string& details = dialogs_.boxesShown[0].details;
    EXPECT_EQ(std::count(details.begin(), details.end(), '\n'), std::ssize(c.failing) - 1) << details;
    for (const std::string& input : c.failing) EXPECT_NE(details.find(input), std::string::npos) << details;
    EXPECT_EQ(form_->model().status(), c.status);
    EXPECT_EQ(Status(), c.status);
    EXPECT_EQ(Progress(), 0);
    ExpectControlsIn(JobStep::ChooseInputs);
    EXPECT_FALSE(platform::FileExists(output_));
  }
}

// A second window on the same program folder can't take the working folders
// while the first holds them: it says so and stays at step 1.
TEST_F(Win32WindowTest, SecondWindowInTheSameFolderWaits) {
  dialogs_.inputsToChoose = {Input("a.tar", kRecordA)};
  Click(*form_, ControlId::ButtonOpen);
  ScriptedDialogs secondDialogs;
  secondDialogs.inputsToChoose = dialogs_.inputsToChoose;
  ObservedForm second(JobSettings{folder_, folder_, ',', '.'}, secondDialogs);
  second.Show(SW_SHOWNORMAL);
  Click(second, ControlId::ButtonOpen);

  ASSERT_EQ(secondDialogs.boxesShown.size(), 1u);
  EXPECT_EQ(secondDialogs.boxesShown[0],
            (ErrorBox{"Eine andere Kombiva-Verarbeitung nutzt gerade dieselben Arbeitsordner. Warten Sie, bis sie "
                      "beendet ist, und wählen Sie die Dateien dann erneut aus.",
                      "Another Kombiva job is using the working folders in " + folder_ +
                          ". Wait until it has ended, then choose the files again.",
                      ""}));
  EXPECT_EQ(TextOf(second.ControlOf(ControlId::LabelStatus)), "");
  EXPECT_TRUE(IsWindowEnabled(second.ControlOf(ControlId::ButtonOpen)));
  EXPECT_FALSE(IsWindowEnabled(second.ControlOf(ControlId::ButtonSave)));
  EXPECT_EQ(GetFocus(), second.ControlOf(ControlId::ButtonOpen));
  // The first window keeps its job (the focus is in the second one now).
  EXPECT_EQ(form_->model().step(), JobStep::NameOutput);
  EXPECT_TRUE(IsWindowEnabled(form_->ControlOf(ControlId::ButtonSave)));
}

// Ja, but no browser starts: the box says why and how to open the report all
// the same, and offers its folder. A report that is gone says so, and
// "Prüfbericht öffnen" is disabled then.
TEST_F(Win32WindowTest, ReportThatCannotBeOpenedSaysWhyAndTheWayOn) {
  ChooseFiles({Input("a.tar", kRecordA)});
  dialogs_.answerYes = true;
  dialogs_.openOutcome = OpenOutcome::NoProgram;
  Click(*form_, ControlId::ButtonStart);

  EXPECT_EQ(dialogs_.filesOpened, std::vector<std::string>{Report()});
  ASSERT_EQ(dialogs_.boxesShown.size(), 1u);
  EXPECT_EQ(dialogs_.boxesShown[0],
            (ErrorBox{"Der Prüfbericht konnte nicht geöffnet werden. Für HTML-Dateien ist kein Programm "
                      "eingerichtet.\n\nÖffnen Sie die Datei mit Ihrem Browser:\n" + PathInBox(Report()),
                      "", Report()}));
  const std::string checked =
      "Gesamtdatei „Gesamtdatei.tar“ erstellt; die Prüfung hat Probleme gefunden: 3 Tabellen fehlen (siehe Prüfbericht).";
  EXPECT_EQ(form_->model().status(), checked);
  ExpectBackAtStep1(true);

  platform::RemoveFile(Report());
  Click(*form_, ControlId::ButtonReport);
  ASSERT_EQ(dialogs_.boxesShown.size(), 2u);
  EXPECT_EQ(dialogs_.boxesShown[1],
            (ErrorBox{"Der Prüfbericht ist nicht mehr vorhanden:\n" + PathInBox(Report()) +
                          "\n\nErstellen Sie die Gesamtdatei neu, dann schreibt Kombiva auch den Prüfbericht neu.",
                      "", ""}));
  EXPECT_EQ(form_->model().status(), checked);
  EXPECT_EQ(dialogs_.filesOpened.size(), 1u);
  ExpectControlsIn(JobStep::ChooseInputs);
}

}  // namespace
}  // namespace kombiva
