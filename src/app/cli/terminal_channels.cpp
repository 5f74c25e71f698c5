#include "app/cli/terminal_channels.h"

#include <utility>

namespace kombiva::cli {
namespace {

constexpr int kBarWidth = 30;

void Print(std::FILE* out, const std::string& text) { std::fwrite(text.data(), 1, text.size(), out); }

}  // namespace

TerminalChannels::TerminalChannels(std::FILE* out, bool terminal, bool quiet, std::function<void()> pump)
    : out_(out), terminal_(terminal), quiet_(quiet), pump_(std::move(pump)) {}

void TerminalChannels::ShowStatus(const std::string& text) {
  status_ = text;
  if (quiet_) return;
  if (terminal_) {
    DrawBar();
  } else if (!text.empty()) {
    Print(out_, text + "\n");
    std::fflush(out_);
  }
}

void TerminalChannels::ShowProgress(int percent) {
  percent_ = percent;
  if (!quiet_ && terminal_) DrawBar();
}

void TerminalChannels::EndLine() {
  if (barShown_) Print(out_, "\n");
  barShown_ = false;
}

void TerminalChannels::DrawBar() {
  int filled = percent_ * kBarWidth / 100;
  std::string percent = std::to_string(percent_);
  std::string line = "\r[" + std::string(filled, '#') + std::string(kBarWidth - filled, ' ') + "] " +
                     std::string(3 - percent.size(), ' ') + percent + " %  " + status_ + "\x1b[K";
  Print(out_, line);
  std::fflush(out_);
  barShown_ = true;
}

}  // namespace kombiva::cli
