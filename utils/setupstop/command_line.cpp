/*
 * Decides from the arguments alone and prints nothing itself: none means run, a lone --help
 * returns the usage for standard output, and the rest end with code 2 and an error text.
 */
#include "utils/setupstop/command_line.h"

namespace setupstop {

std::string Usage(std::string_view requirement) {
  std::string usage =
      "usage: setupstop\n"
      "Runs invisibly until its hidden window is destroyed; meanwhile it closes the\n"
      "autorun windows of the Windows 98 CD and leaves the Windows 98 setup dialog\n"
      "through its exit button whenever they appear.";
  // A requirement follows after a space and brings its own newline; without one the newline is
  // added here.
  if (!requirement.empty()) usage += ' ';
  usage += requirement;
  if (requirement.empty()) usage += '\n';
  return usage;
}

CommandLineAnswer AnswerCommandLine(const std::vector<std::string>& arguments, std::string_view usage) {
  CommandLineAnswer answer;
  if (arguments.empty()) {
    answer.run = true;
  } else if (arguments.size() == 1 && arguments[0] == "--help") {
    answer.out = usage;
  } else {
    answer.exitCode = 2;
    answer.err = "setupstop: unknown argument " + arguments[0] + "\n" + std::string(usage);
  }
  return answer;
}

}  // namespace setupstop
