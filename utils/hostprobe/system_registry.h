#pragma once

#include <string>
#include <string_view>

#include "utils/hostprobe/pci_ids.h"
#include "utils/hostprobe/registry_values.h"

// The registry values of the report on a Linux machine: the BIOS from the
// DMI tables, the system from the OS release and the kernel, and device
// descriptions from the PCI ID database.
namespace hostprobe {

struct SystemFiles {
  std::string dmiFolder = "/sys/class/dmi/id";
  std::string osRelease = "/etc/os-release";
  std::string kernelRelease = "/proc/sys/kernel/osrelease";
  std::string pciIds = "/usr/share/misc/pci.ids";
};

class SystemRegistry : public RegistryValues {
 public:
  explicit SystemRegistry(SystemFiles files = {});

  std::string DeviceValue(std::string_view deviceId, std::string_view name) override;
  std::string VersionValue(std::string_view name) override;

 private:
  SystemFiles m_files;
  PciIds m_pciIds;
};

// The first line of a small text file without its line end; "" when unreadable.
std::string ReadFirstLine(const std::string& path);

}  // namespace hostprobe
