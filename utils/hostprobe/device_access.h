#pragma once

#include <cstdint>
#include <string>

// What the report reads from the machine: the device tree through the four
// calls of the device driver, and the PCI configuration space through three
// PCI BIOS functions. A backend implements them on whatever the host offers.
namespace hostprobe {

using DevNode = uint32_t;

// The device ID of the system board, whose hardware key holds the BIOS values.
inline constexpr char kSystemBoardId[] = "ROOT\\*PNP0C01";

// Return codes of the device-tree calls.
inline constexpr uint32_t CR_SUCCESS = 0;
inline constexpr uint32_t CR_NO_SUCH_DEVNODE = 0x0D;
inline constexpr uint32_t CR_BUFFER_SMALL = 0x1A;

// Bus and device/function number (device << 3 | function), as the PCI BIOS
// gives them.
struct PciAddress {
  uint8_t bus = 0;
  uint8_t devfn = 0;
};

class DeviceAccess {
 public:
  virtual ~DeviceAccess() = default;

  // Opens the driver; false when the machine's device data cannot be reached.
  virtual bool Open() = 0;

  // The root of the device tree.
  virtual uint32_t Locate_DevNode(DevNode& node) = 0;
  // The node's device ID; CR_BUFFER_SMALL when it has `length` characters or
  // more (the caller's buffer keeps one byte for the terminating NUL).
  virtual uint32_t Get_Device_ID(DevNode node, std::string& id, size_t length) = 0;
  virtual uint32_t Get_Child(DevNode& child, DevNode node) = 0;
  virtual uint32_t Get_Sibling(DevNode& sibling, DevNode node) = 0;

  // FIND_PCI_DEVICE: the index-th function with these IDs.
  virtual bool FindPciDevice(uint16_t deviceId, uint16_t vendorId, uint16_t index,
                             PciAddress& address) = 0;
  // READ_CONFIG_BYTE and READ_CONFIG_WORD; false when the function or the
  // register cannot be read.
  virtual bool ReadConfigByte(PciAddress address, uint8_t reg, uint8_t& value) = 0;
  virtual bool ReadConfigWord(PciAddress address, uint8_t reg, uint16_t& value) = 0;
};

}  // namespace hostprobe
