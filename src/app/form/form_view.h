#pragma once

#include <string>
#include <vector>

#include "app/form/form_layout.h"

namespace kombiva {

// One entry of a dialog's file-type list: the text the user reads and the
// pattern, as Windows writes it ("*.*" is every file).
struct FileFilter {
  std::string description;
  std::string pattern;
  bool operator==(const FileFilter&) const = default;
};

struct OpenDialogSetup {
  std::string title;
  std::vector<FileFilter> filters;  // the first one is preselected
  std::string folder;               // where the dialog opens
};

struct SaveDialogSetup {
  std::string title;
  std::vector<FileFilter> filters;
  std::string proposedName;  // a bare file name; the folder is the dialog's own
  // The toolkit's own question before an existing file is chosen, so that
  // a slip of the finger replaces nothing.
  bool askBeforeReplacing = true;
};

// A box that says what went wrong: in German what happened and what to do,
// the system's own texts behind its "Details".
struct ErrorBox {
  std::string text;
  std::string details;  // empty: none
  // A file whose folder the box offers to show ("Ordner öffnen"), where the
  // system can show folders; empty: none.
  std::string folderOf;
  bool operator==(const ErrorBox&) const = default;
};

// How the system's attempt to open a file ended.
enum class OpenOutcome {
  Opened,
  NoProgram,  // no program is set up for the file's type
  Failed,     // for another reason
};

// What the form needs of a toolkit: it draws the controls of the layout
// table and answers for the user. Texts and paths are UTF-8.
class FormView {
 public:
  virtual ~FormView() = default;

  // A "\n" in the status line's text begins its second line.
  virtual void SetText(ControlId control, const std::string& text) = 0;
  // The status line takes this many lines (1 or 2): the controls below it
  // and the window's height follow TopOf and ClientHeight.
  virtual void SetStatusLines(int lines) = 0;
  virtual void SetEnabled(ControlId control, bool enabled) = 0;
  virtual void SetProgress(int percent) = 0;  // 0 to 100
  virtual void SetFocus(ControlId control) = 0;
  // How wide `text` is drawn in the control's font, in pixels at 96 dpi.
  virtual int TextWidth(ControlId control, const std::string& text) = 0;
  // Processes all pending events, then returns.
  virtual void PumpEvents() = 0;
  // Throws away the key presses and clicks that wait to be processed.
  virtual void DropPendingInput() = 0;

  // Several files may be chosen. Absolute paths in the dialog's order;
  // none when the user cancels.
  virtual std::vector<std::string> ChooseInputs(const OpenDialogSetup& setup) = 0;
  // The absolute path as chosen, no extension added; empty when cancelled.
  virtual std::string ChooseOutput(const SaveDialogSetup& setup) = 0;
  // The standard error box; returns when the user has closed it, after
  // showing the folder if the user asked for that.
  virtual void ShowError(const ErrorBox& box) = 0;
  // A question box with the buttons Ja and Nein; true on Ja.
  virtual bool AskYesNo(const std::string& question) = 0;
  // Opens the file as the system opens it when double-clicked (an HTML
  // report in the browser).
  virtual OpenOutcome OpenWithSystem(const std::string& path) = 0;
  // Closes the window, which ends the program.
  virtual void Close() = 0;
};

}  // namespace kombiva
