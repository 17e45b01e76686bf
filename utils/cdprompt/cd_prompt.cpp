#include "utils/cdprompt/cd_prompt.h"

namespace cdprompt {

bool LabelMatches(std::string_view label) {
  return label.size() >= kComparedLength &&
         label.substr(0, kComparedLength) == std::string_view(kExpectedLabel).substr(0, kComparedLength);
}

Outcome RunCdPrompt(CdDrives& drives, Prompt& prompt) {
  const std::vector<char> letters = drives.Letters();
  if (letters.empty()) return {};
  // The prompt has only OK: the search ends when the disc is found or the
  // program is ended from outside.
  for (;;) {
    for (char letter : letters) {
      const std::optional<std::string> label = drives.VolumeLabel(letter);
      if (label && LabelMatches(*label)) return {letter, drives.StartSetup(letter)};
      prompt.Show();
    }
  }
}

int RunProgram(CdDrives& drives, Prompt& prompt, std::ostream& err, bool errIsTerminal) {
  const Outcome outcome = RunCdPrompt(drives, prompt);
  if (!outcome.drive) {
    if (errIsTerminal) err << kNoDriveNote << '\n';
    return 0;
  }
  return outcome.started ? 0 : 1;
}

}  // namespace cdprompt
