// cdprompt: waits for the software CD in any CD-ROM drive and starts its
// setup program.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "platform/display.h"
#include "utils/cdprompt/cd_prompt.h"
#include "utils/cdprompt/linux_cd_drives.h"
#include "utils/cdprompt/message_box_prompt.h"
#include "utils/cdprompt/prompt_language.h"
#include "utils/cdprompt/setup_launcher.h"

namespace {

// The caller picks the stream: standard output when help was asked for, standard error after a
// wrong argument.
void PrintUsage(std::ostream& out) {
  out << "usage: cdprompt\n"
         "Looks for the scanning software CD in every CD-ROM drive and asks for it, in\n"
         "the user's language, until it is inserted; then starts "
      << cdprompt::kSetupProgram
      << " from where\n"
         "the disc is mounted and ends. Without a CD-ROM drive it ends at once. It needs\n"
         "a display.\n";
}

}  // namespace

// Exit codes are 0 for success, help or no CD-ROM drive, 1 when there is no display or setup did
// not start, and 2 for a wrong argument. Arguments are checked first, so --help works without a
// display.
int main(int argc, char** argv) {
  if (argc > 1) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
      PrintUsage(std::cout);
      return 0;
    }
    std::cerr << "cdprompt: unknown argument " << argv[1] << "\n";
    PrintUsage(std::cerr);
    return 2;
  }
  if (!platform::DisplayAvailable()) {
    std::cerr << "cdprompt: no display to show the prompt on; start it in a desktop session\n";
    return 1;
  }
  cdprompt::LinuxCdDrives drives;
  // The variables are passed in the usual order of precedence for locales, and getenv gives null
  // for one that is not set.
  cdprompt::MessageBoxPrompt prompt(
      argc, argv, cdprompt::UserLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")));
  // Does not return while drives exist and none holds the disc.
  return cdprompt::RunProgram(drives, prompt, std::cerr, ::isatty(STDERR_FILENO) == 1);
}
