#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace setupstop {

// What the program answers to its arguments before it starts its window.
struct CommandLineAnswer {
  bool run = false;  // no arguments: the program starts
  int exitCode = 0;  // otherwise the program ends with this at once
  std::string out;   // for the standard output
  std::string err;   // for the error output
};

// The usage text, ending with `requirement` (what the program needs to run,
// a line ending in a newline, or "").
std::string Usage(std::string_view requirement);

// `arguments` are those after the program's name.
CommandLineAnswer AnswerCommandLine(const std::vector<std::string>& arguments, std::string_view usage);

}  // namespace setupstop
