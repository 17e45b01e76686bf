#pragma once

#include <optional>
#include <ostream>
#include <string_view>

#include "utils/cdprompt/cd_drives.h"

// The search for the software CD: every CD-ROM drive in turn, one prompt per
// drive without the disc, round and round until the disc is found; then its
// setup program starts.
namespace cdprompt {

inline constexpr char kExpectedLabel[] = "ZQ Scanning";
// Only the start of the label is compared, so later discs of the series match too.
inline constexpr size_t kComparedLength = 7;
inline constexpr char kNoDriveNote[] = "cdprompt: no CD-ROM drive was found, so there is no disc to install from";

bool LabelMatches(std::string_view label);

struct Outcome {
  std::optional<char> drive;  // where the disc was found; none without a CD-ROM drive
  bool started = false;       // whether its setup program started
};

Outcome RunCdPrompt(CdDrives& drives, Prompt& prompt);

// The search as the program runs it: on a terminal (`errIsTerminal`) a
// machine without a CD-ROM drive is named on `err`, since the program ends
// at once without a window. Returns the exit code: 1 when the disc was found
// but its setup program did not start, else 0.
int RunProgram(CdDrives& drives, Prompt& prompt, std::ostream& err, bool errIsTerminal);

}  // namespace cdprompt
