#pragma once

#include <string>
#include <vector>

// The options of scanvet. The terminal front end runs with --batch, with
// any of its own options, or when there is no display; the dialog otherwise.
struct CommandLine {
  bool batch = false;        // no prompts: start-up checks and the whole run
  bool ignoreModel = false;  // a wrong model goes on instead of ending
  bool verbose = false;      // every status line
  bool help = false;
  std::string folder;  // -C: the installation folder to run in
  std::string report;  // --report: the results file whose page is made again
  std::vector<std::string> others;  // left for the toolkit, or unknown
  std::string error;                // why the line is wrong, "" when it is not
};

CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// Whether the terminal front end runs: asked for, or no display to show the
// dialog on.
bool WantsTerminal(const CommandLine& line);

// Moves the process into `folder`, which becomes drive C:, the installation
// folder. False when it cannot.
bool EnterInstallationFolder(const std::string& folder);

extern const char* const kUsage;
