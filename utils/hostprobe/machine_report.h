#pragma once

#include <string>

namespace hostprobe {

// The report of this machine, from sysfs, the DMI tables, the OS release
// and the PCI ID database.
std::string MachineReport();

}  // namespace hostprobe
