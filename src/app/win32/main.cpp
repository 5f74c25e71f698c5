// kombiva.exe: the window with the system's own controls, and the message
// loop until it is closed.
#include "app/win32/win32_api.h"
// After windows.h, which it needs.
#include <commctrl.h>

#include "app/form/form_model.h"
#include "app/win32/win32_dialogs.h"
#include "app/win32/win32_form.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showCommand) {
  INITCOMMONCONTROLSEX commonControls{sizeof(commonControls), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&commonControls);

  kombiva::SystemDialogs dialogs;
  kombiva::Win32Form Form1(kombiva::WindowJobSettings(), dialogs);
  Form1.Show(showCommand);

  MSG message;
  while (IsWindow(Form1.window()) && GetMessageW(&message, nullptr, 0, 0) > 0) {
    kombiva::Win32Form::Dispatch(message, Form1.window());
  }
  return 0;
}
