#pragma once

#include <string>
#include <vector>

#include "utils/hostprobe/device_access.h"

// The device tree and PCI configuration space of a Linux machine, read from
// sysfs. The tree is the system board as root with every PCI function below
// it in address order; a function's configuration space is its "config" file.
namespace hostprobe {

class SysfsDevices : public DeviceAccess {
 public:
  // `sysfsRoot` is "/sys" on a real machine; tests lay out a tree of their own.
  explicit SysfsDevices(std::string sysfsRoot = "/sys") : m_root(std::move(sysfsRoot)) {}

  // False when the root has no PCI device folder.
  bool Open() override;
  uint32_t Locate_DevNode(DevNode& node) override;
  uint32_t Get_Device_ID(DevNode node, std::string& id, size_t length) override;
  uint32_t Get_Child(DevNode& child, DevNode node) override;
  uint32_t Get_Sibling(DevNode& sibling, DevNode node) override;
  bool FindPciDevice(uint16_t deviceId, uint16_t vendorId, uint16_t index, PciAddress& address) override;
  bool ReadConfigByte(PciAddress address, uint8_t reg, uint8_t& value) override;
  bool ReadConfigWord(PciAddress address, uint8_t reg, uint16_t& value) override;

 private:
  struct Function {
    std::string name;  // "0000:00:07.2"
    std::string configPath;
    PciAddress address;
    uint16_t vendor = 0;
    uint16_t device = 0;
    uint16_t subsystemVendor = 0;
    uint16_t subsystemDevice = 0;
    uint8_t revision = 0;
  };

  // Node handles: the root, then one per function.
  static constexpr DevNode kRoot = 1;
  static constexpr DevNode kFirstFunction = 2;

  const Function* FunctionOf(DevNode node) const;
  const Function* FunctionAt(PciAddress address) const;
  bool ReadConfig(PciAddress address, uint8_t reg, unsigned char* bytes, size_t size) const;

  std::string m_root;
  bool m_open = false;
  std::vector<Function> m_functions;
};

}  // namespace hostprobe
