/*
 * Builds the line from left to right, leaving out an empty file or key with its separator.
 */
#include "common/stop_cause.h"

std::string StopCause(MRESULT code, std::string_view file, std::string_view key) {
  std::string line;
  for (std::string_view part : {file, key}) {
    if (part.empty()) continue;
    line.append(part).append(": ");
  }
  line.append(MResultText(code)).append(" (").append(std::to_string(code)).append(")");
  return line;
}
