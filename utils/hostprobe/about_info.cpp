#include "utils/hostprobe/about_info.h"

#include <charconv>

namespace hostprobe {

const VersionInfo& ProgramVersion() {
  static const VersionInfo info{
      "HostProbe", "ZQ", "USB host check", "1.0", "Copyright ZQ", "ZQ is a trademark of ZQ",
  };
  return info;
}

std::string SystemText(std::string_view kernelRelease) {
  // The release starts "major.minor.build", each part ended by the first
  // character that is no digit.
  unsigned numbers[3] = {0, 0, 0};
  const char* at = kernelRelease.data();
  const char* end = at + kernelRelease.size();
  for (unsigned& number : numbers) {
    auto [next, error] = std::from_chars(at, end, number);
    if (error != std::errc() || next == end || *next != '.') {
      if (error != std::errc()) number = 0;
      break;
    }
    at = next + 1;
  }
  return "Linux " + std::to_string(numbers[0]) + "." + std::to_string(numbers[1]) +
         " (Build: " + std::to_string(numbers[2]) + ")";
}

}  // namespace hostprobe
