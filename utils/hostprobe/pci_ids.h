#pragma once

#include <cstdint>
#include <string>

// Names of PCI vendors and devices from the PCI ID database ("pci.ids").
namespace hostprobe {

class PciIds {
 public:
  // `path` is read at the first lookup; a missing file names nothing.
  explicit PciIds(std::string path) : m_path(std::move(path)) {}

  // "<vendor name> <device name>", or "" when the database lacks the device.
  std::string Describe(uint16_t vendor, uint16_t device);

 private:
  std::string m_path;
  bool m_loaded = false;
  std::string m_text;
};

}  // namespace hostprobe
