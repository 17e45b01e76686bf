/*
 * Presents the PCI functions listed in sysfs as a two-level device tree and as a searchable bus.
 * Open must come first: it reads the header of each function into a sorted list, and node handles
 * are positions in that list. Tree walking and device searches use the stored values, whereas
 * register reads go back to the function's config file each time.
 */
#include "utils/hostprobe/sysfs_devices.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

namespace hostprobe {
namespace {

namespace fs = std::filesystem;

constexpr uint8_t kVendorRegister = 0x00;
constexpr size_t kHeaderSize = 0x30;  // through the subsystem IDs

// The whole text must be hex digits; empty text or a stray character such as the g in "0g" fails.
bool ParseHex(std::string_view text, unsigned& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return error == std::errc() && end == text.data() + text.size();
}

// "DDDD:BB:DD.F", the name of a PCI function's folder.
bool ParseFunctionName(std::string_view name, PciAddress& address) {
  unsigned domain = 0, bus = 0, device = 0, function = 0;
  if (name.size() != 12 || name[4] != ':' || name[7] != ':' || name[10] != '.') return false;
  // The domain is checked for form but not kept, so addresses in different domains can be equal.
  // Two hex digits reach 255, hence the separate limit of 31 for the device.
  if (!ParseHex(name.substr(0, 4), domain) || !ParseHex(name.substr(5, 2), bus) ||
      !ParseHex(name.substr(8, 2), device) || !ParseHex(name.substr(11, 1), function) ||
      device > 31 || function > 7) {
    return false;
  }
  address.bus = static_cast<uint8_t>(bus);
  // Five bits of device above three of function: "07.2" gives 7 * 8 + 2 = 58, or 0x3A.
  address.devfn = static_cast<uint8_t>(device << 3 | function);
  return true;
}

bool ReadBytes(const std::string& path, size_t offset, unsigned char* bytes, size_t size) {
  std::ifstream file(path, std::ios::binary);
  if (!file.seekg(static_cast<std::streamoff>(offset))) return false;
  file.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(size));
  // A short read counts as failure, so a register past the part of the file the user may read is
  // reported as unreadable. The buffer may be partly filled by then.
  return file.gcount() == static_cast<std::streamsize>(size);
}

// Configuration space is little-endian: the bytes 86 80 give 0x8086.
uint16_t Word(const unsigned char* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

}  // namespace

bool SysfsDevices::Open() {
  // Opening again rebuilds the list, which makes earlier handles and pointers into it stale.
  m_functions.clear();
  std::error_code error;
  fs::directory_iterator entries(fs::path(m_root) / "bus" / "pci" / "devices", error);
  if (error) return false;
  for (const fs::directory_entry& entry : entries) {
    Function function;
    function.name = entry.path().filename().string();
    function.configPath = (entry.path() / "config").string();
    unsigned char header[kHeaderSize];
    // Anyone may read the standard header; a function without one is left out.
    if (!ParseFunctionName(function.name, function.address) ||
        !ReadBytes(function.configPath, kVendorRegister, header, sizeof header)) {
      continue;
    }
    // The offsets are those of the standard PCI header; the last word, at 0x2E, ends exactly at
    // the 0x30 bytes read.
    function.vendor = Word(header);
    function.device = Word(header + 0x02);
    function.revision = header[0x08];
    function.subsystemVendor = Word(header + 0x2C);
    function.subsystemDevice = Word(header + 0x2E);
    m_functions.push_back(function);
  }
  // Folder names sort as the addresses do.
  std::sort(m_functions.begin(), m_functions.end(),
            [](const Function& a, const Function& b) { return a.name < b.name; });
  m_open = true;
  return true;
}

uint32_t SysfsDevices::Locate_DevNode(DevNode& node) {
  if (!m_open) return CR_NO_SUCH_DEVNODE;
  node = kRoot;
  return CR_SUCCESS;
}

uint32_t SysfsDevices::Get_Device_ID(DevNode node, std::string& id, size_t length) {
  std::string text;
  if (m_open && node == kRoot) {
    text = std::string(kSystemBoardId) + "\\0000";
  } else if (const Function* function = FunctionOf(node)) {
    char buffer[64];
    // The subsystem's device comes before its vendor. The formatted part takes 45 characters, well
    // within the buffer, and the folder name added after it keeps two identical devices apart, as
    // in "...&REV_01\0000:00:07.2".
    std::snprintf(buffer, sizeof buffer, "PCI\\VEN_%04X&DEV_%04X&SUBSYS_%04X%04X&REV_%02X\\",
                  function->vendor, function->device, function->subsystemDevice,
                  function->subsystemVendor, function->revision);
    text = buffer + function->name;
  } else {
    return CR_NO_SUCH_DEVNODE;
  }
  // Room for a terminating NUL is counted, so 259 characters fit a length of 260. On failure `id`
  // is left unchanged.
  if (text.size() >= length) return CR_BUFFER_SMALL;
  id = text;
  return CR_SUCCESS;
}

uint32_t SysfsDevices::Get_Child(DevNode& child, DevNode node) {
  // The root alone has a child, the first function; the other functions are reached as its
  // siblings.
  if (!m_open || node != kRoot || m_functions.empty()) return CR_NO_SUCH_DEVNODE;
  child = kFirstFunction;
  return CR_SUCCESS;
}

uint32_t SysfsDevices::Get_Sibling(DevNode& sibling, DevNode node) {
  // Testing the node itself keeps the root out: its handle is 1, and handle 2 is a function, so
  // the second test alone would make the root's first child its sibling too.
  if (!FunctionOf(node) || !FunctionOf(node + 1)) return CR_NO_SUCH_DEVNODE;
  sibling = node + 1;
  return CR_SUCCESS;
}

bool SysfsDevices::FindPciDevice(uint16_t deviceId, uint16_t vendorId, uint16_t index,
                                 PciAddress& address) {
  for (const Function& function : m_functions) {
    if (function.vendor != vendorId || function.device != deviceId) continue;
    // Counts down over the matches in address order: index 0 takes the first, while index 1 passes
    // one match and takes the next.
    if (index-- == 0) {
      address = function.address;
      return true;
    }
  }
  return false;
}

bool SysfsDevices::ReadConfigByte(PciAddress address, uint8_t reg, uint8_t& value) {
  unsigned char byte = 0;
  if (!ReadConfig(address, reg, &byte, 1)) return false;
  value = byte;
  return true;
}

bool SysfsDevices::ReadConfigWord(PciAddress address, uint8_t reg, uint16_t& value) {
  unsigned char bytes[2];
  if (!ReadConfig(address, reg, bytes, sizeof bytes)) return false;
  value = Word(bytes);
  return true;
}

const SysfsDevices::Function* SysfsDevices::FunctionOf(DevNode node) const {
  // The lower bound is tested first so that the subtraction cannot go below zero. With three
  // functions the valid handles are 2, 3 and 4.
  if (node < kFirstFunction || node - kFirstFunction >= m_functions.size()) return nullptr;
  return &m_functions[node - kFirstFunction];
}

// The BIOS knows one PCI segment: the first function at the address is the one.
const SysfsDevices::Function* SysfsDevices::FunctionAt(PciAddress address) const {
  for (const Function& function : m_functions)
    if (function.address.bus == address.bus && function.address.devfn == address.devfn) return &function;
  return nullptr;
}

bool SysfsDevices::ReadConfig(PciAddress address, uint8_t reg, unsigned char* bytes, size_t size) const {
  // An address not in the list fails without touching a file, and the caller's value then stays as
  // it was.
  const Function* function = FunctionAt(address);
  return function && ReadBytes(function->configPath, reg, bytes, size);
}

}  // namespace hostprobe
