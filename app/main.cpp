/*
 * Parses the arguments, enters the folder given with -C before either front end starts, and
 * returns the chosen front end's result as the exit code.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/front_ends.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const CommandLine line = ParseCommandLine(arguments);
  if (!line.folder.empty() && !EnterInstallationFolder(line.folder)) {
    std::fprintf(stderr, "scanvet: cannot run in %s\n", line.folder.c_str());
    return 2;
  }
  return WantsTerminal(line) ? RunTerminalFrontEnd(line) : RunDialogFrontEnd(argc, argv);
}
