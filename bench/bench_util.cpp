/*
 * Shell helpers and timers for the benchmarks: Quote wraps text in single quotes for the commands
 * that Run hands to the shell, and BestOf times the work through Seconds after each untimed
 * prepare.
 */
#include "bench_util.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <iostream>

namespace kombiva::bench {

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  // Each single quote becomes '\'' (close, escaped quote, reopen), so it's gives 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) {
    std::cerr << "failed: " << command.substr(0, 200) << "\n";
    std::exit(1);
  }
}

std::string Fixed(double value, int decimals) {
  char text[64];
  auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
  return std::string(text, end);
}

double Seconds(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double BestOf(int rounds, const std::function<void()>& prepare, const std::function<void()>& work) {
  // The minimum starts at 1e9 seconds, which is what comes back when rounds is zero or less.
  double best = 1e9;
  for (int round = 0; round < rounds; ++round) {
    prepare();
    best = std::min(best, Seconds(work));
  }
  return best;
}

}  // namespace kombiva::bench
