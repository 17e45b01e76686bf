/*
 * Supplies the program's fixed version strings and formats the system's name and numbers as one
 * line.
 */
#include "utils/hostprobe/about_info.h"


namespace hostprobe {

const VersionInfo& ProgramVersion() {
  // The values are matched to the members by position, so their order must follow VersionInfo.
  static const VersionInfo info{
      "HostProbe", "ZQ", "USB host check", "1.0", "Copyright ZQ", "ZQ is a trademark of ZQ",
  };
  return info;
}

std::string SystemText(const platform::OsVersion& version) {
  return version.name + " " + std::to_string(version.major) + "." + std::to_string(version.minor) +
         " (Build: " + std::to_string(version.build) + ")";
}

}  // namespace hostprobe
