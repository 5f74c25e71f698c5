// The layout table and the steps: what every front end draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/form/form_layout.h"
#include "app/form/form_steps.h"

namespace kombiva {
namespace {

// One expected row per control, in the order of kControls: rows are compared by index, so
// inserting or moving a control in the table shifts every later row.
struct ControlRow {
  std::string name;
  ControlKind kind;
  int left, top, width, height;  // 0 x 0: sized to its text
  std::string text;
  ControlFont font;
};

constexpr auto kWrap = ControlKind::WrappingLabel;
constexpr auto kCalibri = ControlFont::Calibri16;

TEST(FormLayout, EveryControlHasItsKindPlaceTextAndFont) {
  const std::vector<ControlRow> expected = {
      {"LabelText", kWrap, 20, 8, 636, 120,
       "Norvelo-Kassen exportieren die DSFinV-K-Daten als einzelne TGZ-Dateien, wobei jede Datei einem "
       "Z-Bericht entspricht. Für Steuerprüfungen über längere Zeiträume wird jedoch in der Regel eine "
       "einzige TAR-Datei erwartet, die sämtliche relevanten Daten enthält. \n"
       "Der Kombiva ermöglicht es, die von der Kasse erzeugten Einzeldateien zu einer solchen "
       "TAR-Gesamtdatei zusammenzuführen. \n"
       "Diese Datei kann anschließend direkt für die steuerliche Prüfung verwendet werden.",
       kCalibri},
      {"LabelOpen", kWrap, 20, 144, 464, 80,
       "Schritt 1:\nWählen Sie zunächst die TGZ-Dateien aus, die zusammengeführt werden sollen. Nutzen Sie "
       "die Tasten Shift und Strg zum Markieren mehrerer Dateien.\n  ",
       kCalibri},
      {"ButtonOpen", ControlKind::Button, 496, 144, 160, 33, "Dateien auswählen", kCalibri},
      {"LabelSave", kWrap, 20, 232, 464, 80,
       "Schritt 2:\nWählen Sie nun ein Verzeichnis aus und legen Sie einen Dateinamen fest, unter dem die "
       "zusammengeführte Gesamtdatei gespeichert werden soll.\n  ",
       kCalibri},
      {"ButtonSave", ControlKind::Button, 496, 232, 160, 33, "Dateinamen festlegen", kCalibri},
      {"LabelStart", kWrap, 20, 320, 464, 80,
       "Schritt 3:\nStarten Sie die Verarbeitung der Daten.\nSie können die Verabeitung jederzeit abbrechen. "
       "In diesem Fall wird keine Gesamtdatei erzeugt.",
       kCalibri},
      {"ButtonStart", ControlKind::Button, 496, 320, 160, 33, "Verarbeitung starten", kCalibri},
      {"ButtonBreak", ControlKind::Button, 496, 367, 160, 33, "Abbrechen", kCalibri},
      {"LabelStatus", ControlKind::TextLabel, 20, 424, 0, 0, "", kCalibri},
      {"ProgressBar1", ControlKind::ProgressBar, 20, 456, 636, 20, "", ControlFont::ToolkitDefault},
      {"LabelVersion", ControlKind::TextLabel, 591, 488, 0, 0, "Version 2.1.0", ControlFont::ToolkitDefault},
      {"ButtonReport", ControlKind::Button, 20, 488, 160, 33, "Prüfbericht öffnen", kCalibri},
  };
  // ASSERT rather than EXPECT because the loop below indexes kControls by the positions of
  // expected; with a shorter table it would read past its end.
  ASSERT_EQ(kControls.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const ControlLayout& layout = kControls[i];
    const ControlRow& row = expected[i];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(layout.name, row.name);
    // Compares addresses, so LayoutOf must hand back the very entry of kControls for each id, not
    // an equal copy.
    EXPECT_EQ(&LayoutOf(layout.id), &layout);
    EXPECT_EQ(layout.kind, row.kind);
    // Packed into vectors so that a failure prints all four numbers at once.
    EXPECT_EQ(std::vector<int>({layout.left, layout.top, layout.width, layout.height}),
              std::vector<int>({row.left, row.top, row.width, row.height}));
    // Only the width decides: LabelStatus and LabelVersion have width 0 and must report
    // sizedToText(), every other row must not.
    EXPECT_EQ(layout.sizedToText(), row.width == 0);
    EXPECT_EQ(layout.text, row.text);
    EXPECT_EQ(layout.font, row.font);
  }
  // The fixed client area and the face and pixel size behind ControlFont::Calibri16.
  EXPECT_EQ(kClientWidth, 675);
  EXPECT_EQ(kClientHeight, 530);
  EXPECT_EQ(kFontFace, "Calibri");
  EXPECT_EQ(kFontPixels, 16);
}

// Pairs sort by tabOrder first, so the expected list reads as the tab sequence: Abbrechen at 1,
// then start, open, save and report.
TEST(FormLayout, TabCyclesFromBreakToSave) {
  std::vector<std::pair<int, std::string_view>> buttons;
  for (const ControlLayout& layout : kControls) {
    if (layout.kind == ControlKind::Button) buttons.emplace_back(layout.tabOrder, layout.name);
  }
  std::sort(buttons.begin(), buttons.end());
  EXPECT_EQ(buttons, (std::vector<std::pair<int, std::string_view>>{
                         {1, "ButtonBreak"}, {2, "ButtonStart"}, {3, "ButtonOpen"}, {4, "ButtonSave"},
                         {5, "ButtonReport"}}));
}

// Alt and a letter clicks a button, as in German Windows programs: each
// button has its own, underlined in its text.
TEST(FormLayout, EveryButtonHasItsOwnAccessKey) {
  // Collected in kControls order (Open, Save, Start, Break, Report); the letter after '&' is the
  // access key, e.g. "Dateinamen &festlegen" gives Alt+F.
  std::vector<std::string> texts;
  for (const ControlLayout& layout : kControls) {
    if (layout.kind == ControlKind::Button) texts.push_back(TextWithAccessKey(layout));
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"&Dateien auswählen", "Dateinamen &festlegen", "Verarbeitung &starten",
                                             "&Abbrechen", "&Prüfbericht öffnen"}));
  // A label has no access key, so its text comes back unchanged.
  EXPECT_EQ(TextWithAccessKey(LayoutOf(ControlId::LabelOpen)), std::string(LayoutOf(ControlId::LabelOpen).text));
}

// A second line of the status line moves what lies below it by a line, and
// the window grows with it.
TEST(FormLayout, ASecondStatusLineMovesWhatLiesBelowIt) {
  for (const ControlLayout& layout : kControls) {
    SCOPED_TRACE(std::string(layout.name));
    // The shift from one to two status lines; e.g. ProgressBar1 at 456 lies below LabelStatus at
    // 424 and moves by kStatusLineHeight, while LabelStatus itself (424, not greater) and
    // LabelText at 8 stay put.
    const int moved = TopOf(layout, 2) - TopOf(layout, 1);
    EXPECT_EQ(moved, layout.top > LayoutOf(ControlId::LabelStatus).top ? kStatusLineHeight : 0);
    // With a single status line every control keeps its table top.
    EXPECT_EQ(TopOf(layout, 1), layout.top);
  }
  // The window grows by exactly the one added line, matching the shift of the controls at the
  // bottom.
  EXPECT_EQ(ClientHeight(2), kClientHeight + kStatusLineHeight);
  // The status line's two lines end above the progress bar.
  EXPECT_LE(LayoutOf(ControlId::LabelStatus).top + 2 * kStatusLineHeight, TopOf(LayoutOf(ControlId::ProgressBar1), 2));
}

// The names of the controls enabled in `step`, in kControls order and joined by single blanks, so
// the comparison checks the order as well as the set.
std::string EnabledStepControls(JobStep step) {
  std::string enabled;
  for (const ControlLayout& layout : kControls) {
    if (EnabledIn(layout.id, step)) enabled += (enabled.empty() ? "" : " ") + std::string(layout.name);
  }
  return enabled;
}

// Only the current step's button and label are enabled, and the button has
// the focus.
TEST(FormSteps, EnabledControlsAndFocusPerStep) {
  // One step with the exact list of controls it enables and the control that gets the focus.
  struct Row {
    JobStep step;
    std::string enabled;
    ControlId focus;
  };
  for (const Row& row : std::vector<Row>{
           {JobStep::ChooseInputs,
            "LabelText LabelOpen ButtonOpen LabelStatus ProgressBar1 LabelVersion ButtonReport", ControlId::ButtonOpen},
           {JobStep::NameOutput, "LabelText LabelSave ButtonSave LabelStatus ProgressBar1 LabelVersion ButtonReport",
            ControlId::ButtonSave},
           {JobStep::Start, "LabelText LabelStart ButtonStart LabelStatus ProgressBar1 LabelVersion ButtonReport",
            ControlId::ButtonStart},
           {JobStep::Running, "LabelText ButtonBreak LabelStatus ProgressBar1 LabelVersion", ControlId::ButtonBreak},
       }) {
    // During Running only ButtonBreak of the buttons stays enabled, and ButtonReport is off as
    // well.
    EXPECT_EQ(EnabledStepControls(row.step), row.enabled);
    EXPECT_EQ(FocusIn(row.step), row.focus);
    // Whatever FocusIn picks must itself be enabled in that step, or the focus would land on a
    // disabled control.
    EXPECT_TRUE(EnabledIn(FocusIn(row.step), row.step));
  }
}

}  // namespace
}  // namespace kombiva
