#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "utils/cdprompt/cd_drives.h"

// The CD-ROM drives of a Linux machine: block devices of the CD type, given
// letters from D: on in the order of their names, each read through its
// device node and started from where the disc is mounted.
namespace cdprompt {

struct CdSystemPaths {
  std::string blockFolder = "/sys/block";
  std::string deviceFolder = "/dev";
  std::string mounts = "/proc/self/mounts";
};

class LinuxCdDrives : public CdDrives {
 public:
  explicit LinuxCdDrives(CdSystemPaths paths = {}) : m_paths(std::move(paths)) {}

  std::vector<char> Letters() override;
  std::optional<std::string> VolumeLabel(char letter) override;
  // Reports on the standard error why the setup program did not start.
  bool StartSetup(char letter) override;

 private:
  std::string DeviceNode(char letter) const;

  CdSystemPaths m_paths;
  std::map<char, std::string> m_devices;  // letter to block device name
};

// Where `device` is mounted according to a mount table ("/proc/self/mounts"
// format); none when it is not mounted.
std::optional<std::string> MountPoint(const std::string& mountsFile, const std::string& device);

}  // namespace cdprompt
