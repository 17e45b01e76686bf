/*
 * Answers registry-style queries from Linux text files. The device ID's prefix decides the source:
 * the system board leads to the DMI folder, a PCI function to the ID database, using the vendor
 * and device numbers cut out of the ID. Names it does not know and files it cannot read give an
 * empty string, not an error.
 */
#include "utils/hostprobe/system_registry.h"

#include <charconv>
#include <fstream>

#include "utils/hostprobe/device_access.h"

namespace hostprobe {
namespace {

// The four hex digits after `key` in a device ID ("VEN_8086").
bool IdPart(std::string_view id, std::string_view key, uint16_t& value) {
  const size_t at = id.find(key);
  // Makes sure four characters follow the key, since the parser below reads them through a bare
  // pointer.
  if (at == std::string_view::npos || id.size() < at + key.size() + 4) return false;
  const char* digits = id.data() + at + key.size();
  unsigned parsed = 0;
  auto [end, error] = std::from_chars(digits, digits + 4, parsed, 16);
  if (error != std::errc() || end != digits + 4) return false;
  value = static_cast<uint16_t>(parsed);
  return true;
}

// A value of the os-release file ("KEY=value", the value maybe quoted).
std::string OsReleaseValue(const std::string& path, std::string_view key) {
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    // The length test keeps the index of the "=" check inside the line, and that check stops a key
    // from matching a longer one that begins with it.
    if (line.size() <= key.size() || line.compare(0, key.size(), key) != 0 || line[key.size()] != '=') continue;
    std::string value = line.substr(key.size() + 1);
    // Requiring two characters keeps a lone quote from counting as a pair. The quotes must match,
    // and escapes inside them stay as written.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    return value;
  }
  return "";
}

}  // namespace

std::string ReadFirstLine(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

// `files` has been moved from, so the path comes from m_files, which is ready because it is
// declared before m_pciIds.
SystemRegistry::SystemRegistry(SystemFiles files) : m_files(std::move(files)), m_pciIds(m_files.pciIds) {}

std::string SystemRegistry::DeviceValue(std::string_view deviceId, std::string_view name) {
  if (deviceId.starts_with(kSystemBoardId)) {
    const std::string folder = m_files.dmiFolder + "/";
    if (name == "BIOSName") return ReadFirstLine(folder + "bios_vendor");
    if (name == "BIOSVersion") return ReadFirstLine(folder + "bios_version");
    if (name == "BIOSDate") return ReadFirstLine(folder + "bios_date");
    return "";
  }
  uint16_t vendor = 0;
  uint16_t device = 0;
  // DeviceDesc is the one value a PCI device has here, and both numbers must parse before the
  // database is asked.
  if (deviceId.starts_with("PCI\\") && name == "DeviceDesc" && IdPart(deviceId, "VEN_", vendor) &&
      IdPart(deviceId, "DEV_", device)) {
    return m_pciIds.Describe(vendor, device);
  }
  return "";
}

std::string SystemRegistry::VersionValue(std::string_view name) {
  // "Version" is the distribution's display name, while "VersionNumber" is the kernel release.
  if (name == "Version") return OsReleaseValue(m_files.osRelease, "PRETTY_NAME");
  if (name == "VersionNumber") return ReadFirstLine(m_files.kernelRelease);
  return "";
}

}  // namespace hostprobe
