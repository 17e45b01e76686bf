#pragma once

#include <optional>
#include <string_view>

#include "utils/cdprompt/cd_drives.h"

// The search for the software CD: every CD-ROM drive in turn, one prompt per
// drive without the disc, round and round until the disc is found; then its
// setup program starts.
namespace cdprompt {

inline constexpr char kExpectedLabel[] = "ZQ Scanning";
// Only the start of the label is compared, so later discs of the series match too.
inline constexpr size_t kComparedLength = 7;
inline constexpr char kPromptCaption[] = "ZQ CD";
inline constexpr char kPromptText[] = "Please insert the ZQ Scanning Software CD and click OK.";

bool LabelMatches(std::string_view label);

struct Outcome {
  std::optional<char> drive;  // where the disc was found; none without a CD-ROM drive
  bool started = false;       // whether its setup program started
};

Outcome RunCdPrompt(CdDrives& drives, Prompt& prompt);

}  // namespace cdprompt
