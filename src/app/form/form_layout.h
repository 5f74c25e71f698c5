#pragma once

#include <array>
#include <string>
#include <string_view>

#include "app/form/form_texts.h"

namespace kombiva {

// The window's controls, in the order they are laid out.
enum class ControlId {
  LabelText,
  LabelOpen,
  ButtonOpen,
  LabelSave,
  ButtonSave,
  LabelStart,
  ButtonStart,
  ButtonBreak,
  LabelStatus,
  ProgressBar1,
  LabelVersion,
  ButtonReport,
};

enum class ControlKind {
  WrappingLabel,  // fixed size, word wrap
  TextLabel,      // one line, sized to its text
  Button,
  ProgressBar,    // range 0 to 100
};

enum class ControlFont {
  Calibri16,       // Calibri, character height 16 px
  ToolkitDefault,  // the toolkit's own
};

// One control: sizes in pixels at 96 dpi; a width and height of 0 mean
// "sized to its text".
struct ControlLayout {
  ControlId id;
  ControlKind kind;
  std::string_view name;
  std::string_view text;  // UTF-8; empty for the progress bar
  int left, top, width, height;
  ControlFont font;
  int tabOrder;  // the place in the Tab cycle; only buttons take the focus
                 // (-1: no place)
  char accessKey = '\0';  // a button's letter for Alt, underlined in its text
  bool sizedToText() const { return width == 0; }
};

inline constexpr int kClientWidth = 675;
inline constexpr int kClientHeight = 530;
// The font's face; a metric twin where it is missing.
inline constexpr std::string_view kFontFace = "Calibri";
inline constexpr int kFontPixels = 16;

inline constexpr std::array<ControlLayout, 12> kControls{{
    {ControlId::LabelText, ControlKind::WrappingLabel, "LabelText", form_texts::kIntro, 20, 8, 636, 120,
     ControlFont::Calibri16, -1},
    {ControlId::LabelOpen, ControlKind::WrappingLabel, "LabelOpen", form_texts::kStep1, 20, 144, 464, 80,
     ControlFont::Calibri16, -1},
    {ControlId::ButtonOpen, ControlKind::Button, "ButtonOpen", form_texts::kButtonOpen, 496, 144, 160, 33,
     ControlFont::Calibri16, 3, 'D'},
    {ControlId::LabelSave, ControlKind::WrappingLabel, "LabelSave", form_texts::kStep2, 20, 232, 464, 80,
     ControlFont::Calibri16, -1},
    {ControlId::ButtonSave, ControlKind::Button, "ButtonSave", form_texts::kButtonSave, 496, 232, 160, 33,
     ControlFont::Calibri16, 4, 'F'},
    {ControlId::LabelStart, ControlKind::WrappingLabel, "LabelStart", form_texts::kStep3, 20, 320, 464, 80,
     ControlFont::Calibri16, -1},
    {ControlId::ButtonStart, ControlKind::Button, "ButtonStart", form_texts::kButtonStart, 496, 320, 160, 33,
     ControlFont::Calibri16, 2, 'S'},
    {ControlId::ButtonBreak, ControlKind::Button, "ButtonBreak", form_texts::kButtonBreak, 496, 367, 160, 33,
     ControlFont::Calibri16, 1, 'A'},
    {ControlId::LabelStatus, ControlKind::TextLabel, "LabelStatus", "", 20, 424, 0, 0, ControlFont::Calibri16, -1},
    {ControlId::ProgressBar1, ControlKind::ProgressBar, "ProgressBar1", "", 20, 456, 636, 20,
     ControlFont::ToolkitDefault, 0},
    {ControlId::LabelVersion, ControlKind::TextLabel, "LabelVersion", form_texts::kVersion, 591, 488, 0, 0,
     ControlFont::ToolkitDefault, -1},
    {ControlId::ButtonReport, ControlKind::Button, "ButtonReport", form_texts::kButtonReport, 20, 488, 160, 33,
     ControlFont::Calibri16, 5, 'P'},
}};

constexpr const ControlLayout& LayoutOf(ControlId id) { return kControls[static_cast<size_t>(id)]; }

// The widest a status line may be: the width of the progress bar beneath it.
inline constexpr int kStatusWidth = 636;
// The status text takes up to two lines; while it needs the second one,
// the controls below it move down by a line and the window grows with them.
inline constexpr int kStatusMaxLines = 2;
inline constexpr int kStatusLineHeight = 20;  // a line of Calibri 16 px

constexpr bool BelowStatus(ControlId id) {
  return id == ControlId::ProgressBar1 || id == ControlId::LabelVersion || id == ControlId::ButtonReport;
}
constexpr int TopOf(const ControlLayout& layout, int statusLines) {
  return layout.top + (BelowStatus(layout.id) ? (statusLines - 1) * kStatusLineHeight : 0);
}
constexpr int ClientHeight(int statusLines) { return kClientHeight + (statusLines - 1) * kStatusLineHeight; }

// A button's text as the toolkits take it, "&" before the access key's
// letter ("&Dateien auswählen"); other texts as they stand.
inline std::string TextWithAccessKey(const ControlLayout& layout) {
  std::string text(layout.text);
  if (layout.accessKey == '\0') return text;
  const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < text.size(); ++i) {
    if (lower(text[i]) == lower(layout.accessKey)) return text.insert(i, "&");
  }
  return text;
}

}  // namespace kombiva
