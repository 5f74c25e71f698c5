// Pictures of the Win32 window for the README, as the Qt ones: one job over
// the INPUTS given (small exports of its own without them), the dialogs
// answered from a script, the window saved at step 1, while the run is
// under way and after it; then after a second job with the second input
// left out.
#include "app/win32/win32_api.h"
// After windows.h, which they need.
#include <commctrl.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/win32/win32_dialogs.h"
#include "app/win32/win32_form.h"
#include "archive/create_tar_archive.h"
#include "platform/file_system.h"
#include "platform/utf16_win32.h"

namespace kombiva {
namespace {

class ScriptedDialogs : public Win32Dialogs {
 public:
  std::vector<std::string> inputs;
  std::string output;
  std::string failure;
  std::vector<std::string> ChooseInputs(HWND, const OpenDialogSetup&) override { return inputs; }
  std::string ChooseOutput(HWND, const SaveDialogSetup&) override { return output; }
  void ShowFailure(HWND, const ErrorBox& box) override { failure = box.text + "\n" + box.details; }
  bool AskYesNo(HWND, const std::string&) override { return false; }
  OpenOutcome OpenWithSystem(HWND, const std::string&) override { return OpenOutcome::Opened; }
};

void AppendChunk(std::string& png, const char* type, const std::string& data) {
  auto be32 = [&png](uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((value >> shift) & 0xFF);
  };
  be32(static_cast<uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  png += body;
  be32(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// An RGB PNG of `rows`, each `width` pixels of blue, green, red and a pad byte.
std::string Png(int width, int height, const std::vector<uint8_t>& bgrx) {
  std::string raw;
  for (int y = 0; y < height; ++y) {
    raw += '\0';  // no filter
    for (int x = 0; x < width; ++x) {
      const uint8_t* pixel = &bgrx[(static_cast<size_t>(y) * width + x) * 4];
      raw += {static_cast<char>(pixel[2]), static_cast<char>(pixel[1]), static_cast<char>(pixel[0])};
    }
  }
  std::string packed(compressBound(static_cast<uLong>(raw.size())), '\0');
  uLongf packedSize = static_cast<uLongf>(packed.size());
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
            static_cast<uLong>(raw.size()), 9);
  packed.resize(packedSize);
  std::string header;
  for (uint32_t value : {static_cast<uint32_t>(width), static_cast<uint32_t>(height)}) {
    for (int shift = 24; shift >= 0; shift -= 8) header += static_cast<char>((value >> shift) & 0xFF);
  }
  header += {8, 2, 0, 0, 0};  // 8 bits, RGB
  std::string png = "\x89PNG\r\n\x1a\n";
  AppendChunk(png, "IHDR", header);
  AppendChunk(png, "IDAT", packed);
  AppendChunk(png, "IEND", "");
  return png;
}

// The client area as it is on the screen.
bool Save(HWND window, const std::string& path) {
  RECT client{};
  GetClientRect(window, &client);
  const int width = client.right, height = client.bottom;
  HDC screen = GetDC(window);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
  GdiFlush();
  const auto* bytes = static_cast<const uint8_t*>(bits);
  const std::vector<uint8_t> pixels(bytes, bytes + static_cast<size_t>(width) * height * 4);
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, screen);
  std::ofstream(std::filesystem::path(platform::ToUtf16(path)), std::ios::binary) << Png(width, height, pixels);
  std::printf("%s\n", path.c_str());
  return true;
}

// Saves the window at the `number`th event pump.
class PicturedForm : public Win32Form {
 public:
  using Win32Form::Win32Form;
  int pumpsLeft = 0;
  std::string picture;
  void PumpEvents() override {
    Win32Form::PumpEvents();
    if (pumpsLeft > 0 && --pumpsLeft == 0) {
      UpdateWindow(window());
      Save(window(), picture);
    }
  }
};

std::vector<std::string> MakeExports(const std::string& folder) {
  std::vector<std::string> inputs;
  for (int day = 1; day <= 5; ++day) {
    const std::string date = "2026010" + std::to_string(day + 1);
    const std::string staging = folder + "staging" + std::to_string(day) + "\\";
    platform::CreateFolders(staging);
    std::ofstream(std::filesystem::path(platform::ToUtf16(staging + "businesscases.csv")), std::ios::binary)
        << "Z_KASSE_ID;Z_ERSTELLUNG;Z_NR;GV_TYP;GV_NAME;AGENTUR_ID;UST_SCHLUESSEL;Z_UMS_BRUTTO;Z_UMS_NETTO;Z_UST\r\n"
        << "\"KASSE01\";\"" << date << "T20:00:00\";" << day << ";\"Umsatz\";\"\";0;1;11,90;10,00;1,90\r\n";
    // A plain TAR under the register's name: the run takes it as well.
    const std::string input = folder + "export_KASSE01_" + date + "_Z000" + std::to_string(day) + ".tgz";
    CreateTarArchive(staging, input);
    inputs.push_back(input);
  }
  return inputs;
}

}  // namespace
}  // namespace kombiva

int main(int argc, char** argv) {
  using namespace kombiva;
  if (argc < 2) {
    std::fprintf(stderr, "usage: kombiva-win32-screenshots PICTURE_FOLDER [INPUT...]\n");
    return 2;
  }
  INITCOMMONCONTROLSEX commonControls{sizeof(commonControls), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&commonControls);
  const std::string pictures = std::string(argv[1]) + "\\";
  const std::string work = platform::CreatePrivateTempFolder("kombiva-screenshots");

  ScriptedDialogs dialogs;
  dialogs.inputs.assign(argv + 2, argv + argc);
  if (dialogs.inputs.empty()) dialogs.inputs = MakeExports(work);
  dialogs.output = work + "Gesamtdatei_2026-01.tar";
  // The program's own data files, built beside it: the check finds what a
  // user's would.
  PicturedForm form({work, platform::ExecutableFolder(), ',', '.'}, dialogs);
  form.Show(SW_SHOWNORMAL);
  // The display server's answers and the painting they bring.
  const auto settle = [&form] {
    for (int i = 0; i < 20; ++i) {
      form.PumpEvents();
      Sleep(50);
    }
    UpdateWindow(form.window());
  };
  settle();
  Save(form.window(), pictures + "window-win32-step1.png");
  SendMessageW(form.ControlOf(ControlId::ButtonOpen), BM_CLICK, 0, 0);
  SendMessageW(form.ControlOf(ControlId::ButtonSave), BM_CLICK, 0, 0);
  // The third input's first pump: it shows its name and 30 %.
  form.pumpsLeft = 7;
  form.picture = pictures + "window-win32-running.png";
  SendMessageW(form.ControlOf(ControlId::ButtonStart), BM_CLICK, 0, 0);
  settle();
  Save(form.window(), pictures + "window-win32-done.png");
  dialogs.inputs.erase(dialogs.inputs.begin() + 1);
  for (ControlId button : {ControlId::ButtonOpen, ControlId::ButtonSave, ControlId::ButtonStart}) {
    SendMessageW(form.ControlOf(button), BM_CLICK, 0, 0);
  }
  settle();
  Save(form.window(), pictures + "window-win32-gap.png");
  platform::RemoveFolderTree(work);
  if (!dialogs.failure.empty()) {
    std::fprintf(stderr, "kombiva-win32-screenshots: the run failed: %s\n", dialogs.failure.c_str());
    return 1;
  }
  return 0;
}
