#include "testhandler/run_names.h"

std::string RunTag(std::string_view identification) {
  if (identification.empty()) return "L000";
  size_t length = identification.size();
  return std::string(length > 4 ? identification.substr(length - 4) : identification);
}

std::string RunFileName(std::string_view identification, std::time_t time) {
  // One thread runs the handler, so the shared result of localtime is safe.
  const std::tm* local = std::localtime(&time);
  char hourMinute[8] = "0000";
  if (local) std::strftime(hourMinute, sizeof hourMinute, "%H%M", local);
  return RunTag(identification) + hourMinute;
}
