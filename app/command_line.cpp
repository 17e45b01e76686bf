/*
 * Turns the arguments into a CommandLine record, chooses between terminal and dialog, and moves
 * the process into the installation folder. Parsing only collects: an option without its value is
 * told through `error`, and nothing is printed or changed. EnterInstallationFolder has to run
 * before other code builds paths from the current directory, because it changes both that
 * directory and the folder that C: stands for.
 */
#include "app/command_line.h"


#include "platform/display.h"
#include "platform/paths.h"

const char* const kUsage =
    "usage: scanvet [-C DIR] [--batch] [--ignore-model] [--verbose]\n"
    "       scanvet [-C DIR] --report RESULTS.txt\n"
    "  -C DIR          run in DIR, the installation folder (default: the current folder)\n"
    "  --batch         no prompts: start-up checks and the whole test run\n"
    "  --ignore-model  go on when the scanner is not the model this installation is for\n"
    "  --verbose       print every status line of the run\n"
    "  --report FILE   make the pages of the runs of results file FILE again from their\n"
    "                  records kept beside it, and print their paths\n"
    "  --help          print this and end\n"
    "With --batch, --ignore-model, --verbose, --report or --help, or without a\n"
    "display, scanvet runs in the terminal; otherwise it opens its dialog.\n"
    "Exit codes: 0 passed, 1 a test failed, 2 the run stopped on an error,\n"
    "3 wrong scanner model, 4 resource library missing or not an installation folder.\n";

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--batch") {
      line.batch = true;
    } else if (argument == "--ignore-model") {
      line.ignoreModel = true;
    } else if (argument == "--verbose") {
      line.verbose = true;
    } else if (argument == "--help" || argument == "-h") {
      line.help = true;
    } else if (argument == "--report") {
      if (i + 1 == arguments.size()) {
        line.error = "--report needs a results file";
        break;
      }
      // The value is taken as it stands, even with a leading dash: "--report --batch" names a file
      // "--batch" and leaves `batch` false, since ++i makes the loop skip it.
      line.report = platform::TypedPath(arguments[++i]);
    } else if (argument == "-C") {
      if (i + 1 == arguments.size()) {
        line.error = "-C needs a folder";
        break;
      }
      line.folder = platform::TypedPath(arguments[++i]);
    } else if (argument.starts_with("-C")) {
      // The joined form: "-Cscans" gives "scans". The bare "-C" is tested first, or it would end
      // up here with an empty folder.
      line.folder = platform::TypedPath(argument.substr(2));
    } else {
      line.others.push_back(argument);
    }
  }
  return line;
}

bool WantsTerminal(const CommandLine& line) {
  // A folder alone does not count as a terminal option: "-C DIR" still opens the dialog where
  // there is a display.
  if (line.batch || line.ignoreModel || line.verbose || line.help || !line.report.empty()) return true;
  return !platform::DisplayAvailable();
}

bool EnterInstallationFolder(const std::string& folder) {
  // Moving comes first because the mapping below is taken from the new current directory; when it
  // fails, C: keeps its old folder.
  if (!platform::ChangeDirectory(folder)) return false;
  // C: is the installation folder, wherever the program was started.
  platform::SetDriveFolder('C', platform::ResolvePath(platform::CurrentDirectory()));
  return true;
}
