/*
 * Joins the Linux device and registry sources in one builder and returns a copy that outlives all
 * three.
 */
#include "utils/hostprobe/machine_report.h"

#include "utils/hostprobe/report_builder.h"
#include "utils/hostprobe/sysfs_devices.h"
#include "utils/hostprobe/system_registry.h"

namespace hostprobe {

std::string MachineReport() {
  SysfsDevices devices;
  SystemRegistry registry;
  return ReportBuilder(devices, registry).do_traverse();
}

}  // namespace hostprobe
