#pragma once

#include "app/command_line.h"

// The two front ends of scanvet, each in its own folder; main picks one. Both
// run start-up and the main dialog's steps and return the exit code.
int RunDialogFrontEnd(int argc, char** argv);
int RunTerminalFrontEnd(const CommandLine& line);
