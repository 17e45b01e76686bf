#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "utils/hostprobe/device_access.h"
#include "utils/hostprobe/registry_values.h"

// The report of the USB host check: the system board's BIOS and the system
// version, the south bridge and its USB function, and the other USB devices
// on the PCI bus, as lines ended by "\n".
namespace hostprobe {

// The report buffer's size; the text keeps one byte of it for the NUL and
// stops at the buffer's end.
inline constexpr size_t kReportSize = 16384;

class ReportBuilder {
 public:
  ReportBuilder(DeviceAccess& devices, RegistryValues& registry)
      : m_devices(devices), m_registry(registry) {}

  // Builds the report once (a second call returns the same text).
  const std::string& do_traverse();

 private:
  void traverse(DevNode node);
  void DescribeNode(const std::string& id);
  void GetUSBChipset();
  // Looks for a device of the vendor; appends `found` and makes it the last
  // found device, or appends `missing`.
  bool Report(uint16_t deviceId, std::string_view found, std::string_view missing, PciAddress& last);
  // A failed read gives what the bus answers for an absent function: all bits set.
  uint8_t Revision(PciAddress address);
  // Nothing when the register cannot be read.
  std::optional<uint16_t> Word(PciAddress address, uint8_t reg);
  void Append(std::string_view piece);

  DeviceAccess& m_devices;
  RegistryValues& m_registry;
  std::string m_winbuf;
  bool m_built = false;
  bool m_firstTime = true;
};

}  // namespace hostprobe
