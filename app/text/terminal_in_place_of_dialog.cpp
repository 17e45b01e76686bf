#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/front_ends.h"

// The Windows program has no windows of its own yet: where the dialog would
// open, it talks in its console.
int RunDialogFrontEnd(int argc, char** argv) {
  return RunTerminalFrontEnd(ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc)));
}
