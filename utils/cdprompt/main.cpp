// cdprompt: waits for the software CD in any CD-ROM drive and starts its
// setup program.
#include "utils/cdprompt/cd_prompt.h"
#include "utils/cdprompt/linux_cd_drives.h"
#include "utils/cdprompt/message_box_prompt.h"

int main(int argc, char** argv) {
  cdprompt::LinuxCdDrives drives;
  cdprompt::MessageBoxPrompt prompt(argc, argv);
  const cdprompt::Outcome outcome = cdprompt::RunCdPrompt(drives, prompt);
  return !outcome.drive || outcome.started ? 0 : 1;
}
