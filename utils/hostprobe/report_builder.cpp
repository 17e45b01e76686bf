/*
 * Turns a device tree into the report text. The walk hands the ID of each node it can read to the
 * describing step, which writes BIOS and version lines for the system board and picks out the
 * USB-related PCI devices. The first PCI node also triggers a chipset section, which probes the
 * bus directly instead of using the tree. All text goes through one bounded append, so an overlong
 * report is cut at the end. The devices must be opened before any of this, which the public entry
 * does.
 */
#include "utils/hostprobe/report_builder.h"

#include <algorithm>
#include <charconv>
#include <iostream>

namespace hostprobe {
namespace {

constexpr uint16_t kVendor = 0x8086;
constexpr uint16_t kPiix4Bridge = 0x7110;
constexpr uint16_t kPiix4Usb = 0x7112;
constexpr uint16_t kPiix3Bridge = 0x7000;
constexpr uint16_t kPiix3Usb = 0x7020;
constexpr uint8_t kRevisionRegister = 0x08;
constexpr uint8_t kClockRegister = 0x6A;

constexpr size_t kIdBufferSize = 260;
constexpr size_t kValueBufferSize = 256;

// What the bus answers for a function that is not there.
constexpr uint8_t kAbsentByte = 0xFF;

constexpr char kNoFullAccess[] =
    "USB Speed and PCICLK: unknown without full access to the PCI bus; run as root to read them.\n";

// Eight characters hold any 32-bit value. There are no leading zeros, so 0x0A gives "A" and 0
// gives "0"; the stepping comparisons depend on that form.
std::string Hex(unsigned value) {
  char digits[8];
  auto end = std::to_chars(digits, digits + sizeof digits, value, 16).ptr;
  std::transform(digits, end, digits, [](char c) { return c >= 'a' ? static_cast<char>(c - 'a' + 'A') : c; });
  return std::string(digits, end);
}

// A registry value as it fits the value buffer.
std::string Fitted(std::string value) {
  // Leaves at most 255 characters, one less than the buffer size, as a terminated string would.
  if (value.size() >= kValueBufferSize) value.resize(kValueBufferSize - 1);
  return value;
}

// The low three bits of devfn are the function number, so 0x38 (device 7, function 0) becomes 0x39
// (function 1). The address is a copy; the caller's stays as it was.
PciAddress NextFunction(PciAddress address) {
  ++address.devfn;
  return address;
}

}  // namespace

const std::string& ReportBuilder::do_traverse() {
  if (m_built) return m_winbuf;
  // Set before the work starts, so a failed open is remembered too and its message is what later
  // calls return.
  m_built = true;
  if (!m_devices.Open()) {
    std::clog << "VXD not loaded.  Handle is null\n";
    Append("Could not open PCIPEEK.VXD.\n");
    return m_winbuf;
  }
  DevNode root = 0;
  if (m_devices.Locate_DevNode(root) == CR_SUCCESS) traverse(root);
  return m_winbuf;
}

// Depth first: the node, its child's subtree, then its siblings. Siblings
// are walked in a loop, so the depth of the recursion is the tree's depth.
void ReportBuilder::traverse(DevNode node) {
  for (;;) {
    std::string id;
    // A node whose ID cannot be read or does not fit is left undescribed, but its children and
    // siblings are still visited.
    if (m_devices.Get_Device_ID(node, id, kIdBufferSize) == CR_SUCCESS) DescribeNode(id);
    DevNode child = 0;
    DevNode sibling = 0;
    const bool hasChild = m_devices.Get_Child(child, node) == CR_SUCCESS;
    const bool hasSibling = m_devices.Get_Sibling(sibling, node) == CR_SUCCESS;
    if (hasChild) traverse(child);
    if (!hasSibling) return;
    node = sibling;
  }
}

void ReportBuilder::DescribeNode(const std::string& id) {
  if (id.find(kSystemBoardId) != std::string::npos) {
    Append("BIOSName:    " + Fitted(m_registry.DeviceValue(id, "BIOSName")) + "\n");
    Append("BIOSVersion: " + Fitted(m_registry.DeviceValue(id, "BIOSVersion")) + "\n");
    Append("BIOSDate:    " + Fitted(m_registry.DeviceValue(id, "BIOSDate")) + "\n");
    Append("Version:    " + Fitted(m_registry.VersionValue("Version")) + "\n");
    Append("VersionNumber:    " + Fitted(m_registry.VersionValue("VersionNumber")) + "\n");
  }
  if (id.find("PCI\\") == std::string::npos) return;
  // The section stands ahead of the first PCI node's own line and is written once. A tree without
  // PCI nodes gets no chipset section at all, not even the "no USB host" text.
  if (m_firstTime) {
    Append("\nChipset\n");
    GetUSBChipset();
    m_firstTime = false;
  }
  if (id.find("VEN_8086&DEV_7112") != std::string::npos) {
    Append("Registry: Intel 82371AB (PIIX4)\n");
  } else if (id.find("VEN_8086&DEV_7000") != std::string::npos) {
    Append("Registry: Intel 82371SB (PIIX3)\n");
  } else {
    // Other devices are judged by their description alone, and the match is case-sensitive. A
    // device missing from the database has an empty description and so gives no line.
    const std::string description = Fitted(m_registry.DeviceValue(id, "DeviceDesc"));
    if (description.find("USB") != std::string::npos) Append(description + "\n");
  }
}

// Probes for PIIX4 first and PIIX3 second, so when both bridges are present the stepping is read
// from the PIIX3. A failed probe leaves `last` alone, and `usb` becomes true if either USB
// function is found.
void ReportBuilder::GetUSBChipset() {
  PciAddress last;    // the latest device found
  PciAddress bridge;  // the latest south bridge found
  bool usb = false;

  const bool piix4 = Report(kPiix4Bridge, "Intel 82371AB (PIIX4)\n", "", last);
  if (piix4) {
    bridge = last;
    usb = Report(kPiix4Usb, "PIIX4 USB enabled.\n", "PIIX4 USB disabled.\n", last);
  }
  const bool piix3 = Report(kPiix3Bridge, "Intel 82371SB (PIIX3)\n", "", last);
  if (piix3) {
    bridge = last;
    if (Report(kPiix3Usb, "PIIX3 USB enabled.\n", "PIIX3 USB disabled.\n", last)) usb = true;
    // Users other than root may read only the start of the configuration
    // space: an unread register gives no line, and the report says why once.
    const std::optional<uint16_t> speed = Word(last, kClockRegister);
    // An empty optional equals neither 0 nor 1, so an unread register writes no speed line; nor
    // does any other value.
    if (speed == 0) Append("USB Speed: 24 Mhz.\n");
    if (speed == 1) Append("USB Speed: 48 Mhz.\n");
    const std::optional<uint16_t> clock = Word(bridge, kClockRegister);
    // Bit 0 alone decides: a word of 0x0001 gives 25MHz, 0x0002 gives 33 or 30 MHz.
    if (clock) Append(*clock & 1 ? "PCICLK: 25MHz\n" : "PCICLK: 33 or 30 MHz\n");
    if (!speed || !clock) Append(kNoFullAccess);
  }

  if (piix3 || piix4) {
    // The bridge's function, then the following ones: IDE, USB, power management.
    PciAddress function = bridge;
    // Collects revisions from consecutive functions, starting at the bridge. A bridge at 7.0 gives
    // 7.0 and 7.1, then 7.2 if USB was found, then 7.3 for a PIIX4 with USB. A function that
    // cannot be read shows as "FF".
    std::string numbers = Hex(Revision(function));
    function = NextFunction(function);
    numbers += " " + Hex(Revision(function));
    if (usb) {
      function = NextFunction(function);
      numbers += " " + Hex(Revision(function));
    }
    if (piix4 && usb) {
      function = NextFunction(function);
      numbers += " " + Hex(Revision(function));
    }
    std::string line = "Stepping: " + numbers;
    // The spaces and the count of numbers are part of the match: revisions 1, 0 and 1 form "1 0
    // 1", so without a USB function neither note can appear.
    if (piix3 && numbers == "1 0 1") line += " (B0)";
    if (piix3 && numbers == "0 0 0") line += " (A1) ***WARNING: PRE-RELEASE CHIP***";
    Append(line + "\n");
  }

  if (!piix3 && !piix4) {
    Append("Unrecognized or no USB host.\nPlease check Device Manager for OHCI (or other)\nUSB host.\n");
  }
}

bool ReportBuilder::Report(uint16_t deviceId, std::string_view found, std::string_view missing,
                           PciAddress& last) {
  PciAddress address;
  // Index 0 asks for the first match. The result goes into a local, so `last` changes only on
  // success.
  if (!m_devices.FindPciDevice(deviceId, kVendor, 0, address)) {
    Append(missing);
    return false;
  }
  last = address;
  Append(found);
  return true;
}

uint8_t ReportBuilder::Revision(PciAddress address) {
  uint8_t revision = 0;
  return m_devices.ReadConfigByte(address, kRevisionRegister, revision) ? revision : kAbsentByte;
}

std::optional<uint16_t> ReportBuilder::Word(PciAddress address, uint8_t reg) {
  uint16_t value = 0;
  if (!m_devices.ReadConfigWord(address, reg, value)) return std::nullopt;
  return value;
}

void ReportBuilder::Append(std::string_view piece) {
  // Cannot wrap below zero, because this is the one place that adds text and it stops at 16383
  // characters. With 16380 stored, "abcde" adds just "abc".
  const size_t room = kReportSize - 1 - m_winbuf.size();
  m_winbuf.append(piece.substr(0, room));
}

}  // namespace hostprobe
