#pragma once

#include <functional>
#include <string>

namespace kombiva::bench {

// Quotes a text for the shell.
std::string Quote(const std::string& text);
// Runs a shell command; ends the benchmark if it fails.
void Run(const std::string& command);
// A number in fixed notation, whatever the locale.
std::string Fixed(double value, int decimals);
double Seconds(const std::function<void()>& work);
// The best time of `rounds` rounds, each after `prepare` (not timed).
double BestOf(int rounds, const std::function<void()>& prepare, const std::function<void()>& work);

}  // namespace kombiva::bench
