/*
 * The Win32 form behind FormView: it registers a window class, creates one child control per entry
 * of kControls, and scales fonts, places and the client size to the monitor's dpi, shrinking
 * further where the work area is too small. WindowProc finds the instance through GWLP_USERDATA,
 * set at WM_NCCREATE, and Handle turns button clicks into model clicks and lets the model decide
 * on closing. The model drives the window through the FormView overrides, which act on the
 * controls or forward to Win32Dialogs with the window as owner. The constructor's order matters:
 * the controls must exist before the tab order is chained and before ApplyDpi places them, and the
 * model hears FormCreate only once the window is laid out.
 */
#include "app/win32/win32_form.h"

#include "app/win32/win32_api.h"
// After windows.h, which it needs.
#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "app/form/form_steps.h"
#include "app/win32/win32_dialogs.h"
#include "platform/utf16_win32.h"

namespace kombiva {

namespace {

using platform::ToUtf16;
using platform::ToUtf8;

constexpr wchar_t kWindowClass[] = L"KombivaForm1";
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;  // fixed size
// Command ids are ControlId values offset by this, so a control with ControlId value 3 sends 103;
// Handle subtracts it again to find the layout entry.
constexpr int kFirstControlId = 100;

int CommandIdOf(ControlId control) { return kFirstControlId + static_cast<int>(control); }

// Static controls break lines at CR LF.
std::wstring WithCrLf(std::string_view text) {
  // Each "\n" gains a "\r" before it, so "a\nb" becomes L"a\r\nb".
  std::wstring wide = ToUtf16(text);
  std::wstring result;
  for (wchar_t c : wide) {
    if (c == L'\n') result += L'\r';
    result += c;
  }
  return result;
}

struct ControlClass {
  const wchar_t* name;
  DWORD style;
};

ControlClass ClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::WrappingLabel:
      return {L"STATIC", SS_LEFT | SS_NOPREFIX};
    case ControlKind::TextLabel:
      return {L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX};
    case ControlKind::Button:
      return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP};
    case ControlKind::ProgressBar:
      // The progress bar breaks out to the return after the switch: the common-controls class with
      // no extra style.
      break;
  }
  return {PROGRESS_CLASSW, 0};
}

// Called by every constructor; the icon is resource 1 of the executable.
void RegisterWindowClass(WNDPROC procedure) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(1));
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassExW(&windowClass);  // fails harmlessly when it is registered already
}

}  // namespace

// model_ gets this form as its view before the window exists. window_ is already set in WindowProc
// during CreateWindowExW, and the window starts at zero size until ApplyDpi sizes it.
Win32Form::Win32Form(JobSettings settings, Win32Dialogs& dialogs)
    : dialogs_(dialogs), model_(std::move(settings), *this) {
  RegisterWindowClass(&Win32Form::WindowProc);
  const std::wstring caption = ToUtf16(form_texts::kCaption);
  window_ = CreateWindowExW(0, kWindowClass, caption.c_str(), kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0,
                            nullptr, nullptr, GetModuleHandleW(nullptr), this);
  // Controls first: ChainTabOrder and ApplyDpi both reach them through controls_.
  CreateControls();
  ChainTabOrder();
  ApplyDpi(GetDpiForWindow(window_));
  model_.FormCreate();
}

Win32Form::~Win32Form() {
  if (IsWindow(window_)) DestroyWindow(window_);
  DeleteObject(calibri_);
  DeleteObject(messageFont_);
}

void Win32Form::CreateControls() {
  for (const ControlLayout& layout : kControls) {
    const ControlClass kind = ClassOf(layout.kind);
    const std::wstring text = WithCrLf(TextWithAccessKey(layout));
    // Created at zero size; PlaceControl gives each one its place and size in ApplyDpi.
    controls_[static_cast<size_t>(layout.id)] =
        CreateWindowExW(0, kind.name, text.c_str(), WS_CHILD | WS_VISIBLE | kind.style, 0, 0, 0, 0, window_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(CommandIdOf(layout.id))),
                        GetModuleHandleW(nullptr), nullptr);
  }
  // A range of 0 to 100, so SetProgress takes percents directly.
  SendMessageW(ControlOf(ControlId::ProgressBar1), PBM_SETRANGE32, 0, 100);
  SendMessageW(ControlOf(ControlId::ProgressBar1), PBM_SETPOS, 0, 0);
}

// The dialog manager tabs through the controls in their z-order; the
// buttons go there in their tab order.
void Win32Form::ChainTabOrder() {
  // Each button in turn goes to the bottom of the z-order, in ascending tabOrder, so the first
  // ends up above the second and so on, behind the static texts and the bar, which take no focus.
  std::vector<const ControlLayout*> buttons;
  for (const ControlLayout& layout : kControls) {
    if (layout.kind == ControlKind::Button) buttons.push_back(&layout);
  }
  std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->tabOrder < b->tabOrder; });
  for (const ControlLayout* button : buttons) {
    SetWindowPos(ControlOf(button->id), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

// Fonts, places and the window's size for the monitor's pixel density.
void Win32Form::ApplyDpi(UINT dpi) {
  // A dpi of 0 counts as 96. At 144 dpi scale_ is 1.5; with a fit of 0.8 it becomes 1.2.
  dpi_ = dpi == 0 ? 96 : dpi;
  scale_ = dpi_ / 96.0;
  const double fit = FitIntoWorkArea();
  scale_ *= fit;
  // The previous fonts are freed; the loop below hands every control one of the new ones.
  DeleteObject(calibri_);
  DeleteObject(messageFont_);
  const std::wstring face = ToUtf16(kFontFace);
  // A negative height asks for that character height in pixels.
  calibri_ = CreateFontW(-Scaled(kFontPixels), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS,
                         face.c_str());
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi_);
  // The system gives the message font for the dpi already, so only the fit is applied to it.
  metrics.lfMessageFont.lfHeight = static_cast<LONG>(std::lround(metrics.lfMessageFont.lfHeight * fit));
  messageFont_ = CreateFontIndirectW(&metrics.lfMessageFont);
  for (const ControlLayout& layout : kControls) {
    SendMessageW(ControlOf(layout.id), WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(layout)), FALSE);
    PlaceControl(layout);
  }
  SizeClientArea();
  InvalidateRect(window_, nullptr, TRUE);
}

// Below 1 where the monitor's work area can't hold the window at its dpi,
// framed, with room for a status line of two lines.
double Win32Form::FitIntoWorkArea() const {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  RECT frame{};
  AdjustWindowRectExForDpi(&frame, kWindowStyle, FALSE, 0, dpi_);
  const double perPixel = dpi_ / 96.0;
  const double width = monitor.rcWork.right - monitor.rcWork.left - (frame.right - frame.left);
  const double height = monitor.rcWork.bottom - monitor.rcWork.top - (frame.bottom - frame.top);
  // Measured against the tallest status line, kStatusMaxLines, so the window still fits once the
  // status grows. Where the width has room for 90 % of the window at this dpi and the height for
  // 120 %, the fit is 0.9.
  return std::min({1.0, width / (kClientWidth * perPixel), height / (ClientHeight(kStatusMaxLines) * perPixel)});
}

// The frame as it is drawn now, around the client area wanted. Where the
// frame grows with the dpi (Windows' own per-monitor scaling), the client
// area measured after the move corrects it; where it doesn't (wine), the
// first move is exact and no second one races the display server.
void Win32Form::SizeClientArea() {
  // At most two moves. Example: a frame 520 wide around a client 500 wide, with 600 wanted, is set
  // to 620.
  const SIZE wanted{Scaled(kClientWidth), Scaled(ClientHeight(statusLines_))};
  for (int attempt = 0; attempt < 2; ++attempt) {
    RECT frame{}, client{};
    GetWindowRect(window_, &frame);
    GetClientRect(window_, &client);
    if (client.right == wanted.cx && client.bottom == wanted.cy) return;
    const int width = frame.right - frame.left + wanted.cx - client.right;
    const int height = frame.bottom - frame.top + wanted.cy - client.bottom;
    SetWindowPos(window_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

HFONT Win32Form::FontOf(const ControlLayout& layout) const {
  return layout.font == ControlFont::Calibri16 ? calibri_ : messageFont_;
}

void Win32Form::PlaceControl(const ControlLayout& layout) {
  SIZE size{Scaled(layout.width), Scaled(layout.height)};
  if (layout.sizedToText()) {
    // One more character for the terminating zero; the string is then cut to what was copied.
    std::wstring text(GetWindowTextLengthW(ControlOf(layout.id)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(ControlOf(layout.id), text.data(), static_cast<int>(text.size()))));
    size = TextSize(layout.id, text);
  }
  SetWindowPos(ControlOf(layout.id), nullptr, Scaled(layout.left), Scaled(TopOf(layout, statusLines_)), size.cx,
               size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// In device pixels, in the control's font, its lines as the static control
// breaks them (at CR LF); an empty text is one line high.
SIZE Win32Form::TextSize(ControlId control, const std::wstring& text) const {
  HDC context = GetDC(ControlOf(control));
  HGDIOBJ previous = SelectObject(context, FontOf(LayoutOf(control)));
  RECT bounds{};
  DrawTextW(context, text.empty() ? L" " : text.c_str(), -1, &bounds, DT_CALCRECT | DT_NOPREFIX | DT_LEFT);
  // The space gave the line height; the width goes back to zero.
  if (text.empty()) bounds.right = bounds.left;
  SelectObject(context, previous);
  ReleaseDC(ControlOf(control), context);
  return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}

// A grown window that reaches below the work area moves up into it.
void Win32Form::KeepInsideWorkArea() {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  RECT frame{};
  GetWindowRect(window_, &frame);
  const LONG beyond = frame.bottom - monitor.rcWork.bottom;
  if (beyond <= 0) return;
  // Clamped to the area's top, so a window taller than the area keeps its top visible and still
  // reaches below.
  SetWindowPos(window_, nullptr, frame.left, std::max(monitor.rcWork.top, frame.top - beyond), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Form::Show(int showCommand) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  RECT frame{};
  GetWindowRect(window_, &frame);
  const RECT& area = monitor.rcWork;
  // Centred before it is first shown.
  const int left = area.left + ((area.right - area.left) - (frame.right - frame.left)) / 2;
  const int top = area.top + ((area.bottom - area.top) - (frame.bottom - frame.top)) / 2;
  SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(window_, showCommand);
  UpdateWindow(window_);
  // The model's current step decides which button gets the first focus.
  SetFocus(FocusIn(model_.step()));
}

void Win32Form::Dispatch(MSG& message, HWND window) {
  // Enter on one of the form's own push buttons clicks it directly, before IsDialogMessageW sees
  // the key.
  if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN) {
    HWND focus = GetFocus();
    if (focus && GetParent(focus) == window && (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
      SendMessageW(focus, BM_CLICK, 0, 0);
      return;
    }
  }
  // IsDialogMessageW moves the focus on Tab and clicks a button on Space; with no window the
  // message goes straight to its target.
  if (window && IsDialogMessageW(window, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

LRESULT CALLBACK Win32Form::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // CreateWindowExW's last argument arrives here; messages before this one, and those after
  // WM_DESTROY clears the pointer, go to DefWindowProcW.
  if (message == WM_NCCREATE) {
    auto* form = static_cast<Win32Form*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    form->window_ = window;
  }
  auto* form = reinterpret_cast<Win32Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!form) return DefWindowProcW(window, message, wParam, lParam);
  return form->Handle(message, wParam, lParam);
}

LRESULT Win32Form::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) {
        // Ids outside the table, such as those of other controls' notifications, are ignored.
        const int index = LOWORD(wParam) - kFirstControlId;
        if (index >= 0 && index < static_cast<int>(kControls.size())) model_.Click(kControls[index].id);
      }
      return 0;
    case WM_CLOSE:
      // Not passed to DefWindowProcW, so the window closes only when the model agrees.
      if (model_.CloseRequested()) DestroyWindow(window_);
      return 0;
    case WM_DPICHANGED: {
      // Only the suggested position is taken; ApplyDpi sets the size from the layout.
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      ApplyDpi(HIWORD(wParam));
      return 0;
    }
    case WM_DESTROY:
      // main's loop ends on IsWindow, so no quit message is posted here.
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      return 0;
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

void Win32Form::SetText(ControlId control, const std::string& text) {
  SetWindowTextW(ControlOf(control), WithCrLf(text).c_str());
  // A control sized to its text is placed again, so the new text gets its size.
  if (LayoutOf(control).sizedToText()) PlaceControl(LayoutOf(control));
  InvalidateRect(ControlOf(control), nullptr, TRUE);
}

// The controls below the status line move, and the window grows with them.
void Win32Form::SetStatusLines(int lines) {
  statusLines_ = lines;
  for (const ControlLayout& layout : kControls) {
    if (BelowStatus(layout.id)) PlaceControl(layout);
  }
  SizeClientArea();
  // A hidden window is placed by Show anyway, centred in the work area.
  if (IsWindowVisible(window_)) KeepInsideWorkArea();
  InvalidateRect(window_, nullptr, TRUE);
}

void Win32Form::SetEnabled(ControlId control, bool enabled) { EnableWindow(ControlOf(control), enabled); }

void Win32Form::SetProgress(int percent) { SendMessageW(ControlOf(ControlId::ProgressBar1), PBM_SETPOS, percent, 0); }

// The focused button is also the default one, drawn so and clicked by Enter.
void Win32Form::SetFocus(ControlId control) {
  for (const ControlLayout& layout : kControls) {
    if (layout.kind != ControlKind::Button) continue;
    // The button to be focused gets BS_DEFPUSHBUTTON, every other button the plain style; TRUE
    // redraws each one.
    SendMessageW(ControlOf(layout.id), BM_SETSTYLE, layout.id == control ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  }
  ::SetFocus(ControlOf(control));
}

// In the layout's pixels.
int Win32Form::TextWidth(ControlId control, const std::string& text) {
  // Device pixels back to the layout's: 150 pixels at a scale of 1.5 are 100.
  return static_cast<int>(std::ceil(TextSize(control, ToUtf16(text)).cx / scale_));
}

// Everything pending, then back to the run.
void Win32Form::PumpEvents() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // WM_QUIT is posted again so that main's GetMessageW receives it and its loop ends.
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    Dispatch(message, window_);
  }
}

// Keyboard and mouse messages of the client area. A click on the title
// bar stays: a window the user asked to close may close whenever it comes.
void Win32Form::DropPendingInput() {
  MSG message;
  // Both loops only discard; non-client mouse messages lie outside WM_MOUSEFIRST to WM_MOUSELAST.
  while (PeekMessageW(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
  }
  while (PeekMessageW(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
  }
}

// Every dialog forwards to the Win32Dialogs with this window as owner, so tests can answer
// instead.
std::vector<std::string> Win32Form::ChooseInputs(const OpenDialogSetup& setup) {
  return dialogs_.ChooseInputs(window_, setup);
}

std::string Win32Form::ChooseOutput(const SaveDialogSetup& setup) { return dialogs_.ChooseOutput(window_, setup); }

void Win32Form::ShowError(const ErrorBox& box) { dialogs_.ShowFailure(window_, box); }

bool Win32Form::AskYesNo(const std::string& question) { return dialogs_.AskYesNo(window_, question); }

OpenOutcome Win32Form::OpenWithSystem(const std::string& path) { return dialogs_.OpenWithSystem(window_, path); }

// Destroys the window at once, without WM_CLOSE and so without asking the model.
void Win32Form::Close() { DestroyWindow(window_); }

}  // namespace kombiva
