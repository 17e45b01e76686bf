/*
 * Looks up a device's name by scanning the text of the PCI ID database from the top. The first
 * lookup loads the whole file into memory, and later ones scan that same text again.
 */
#include "utils/hostprobe/pci_ids.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <string_view>

namespace hostprobe {
namespace {

// "hhhh  name" at the start of `line`: the ID and the name.
bool ParseEntry(std::string_view line, unsigned& id, std::string_view& name) {
  // Seven characters are four digits, two spaces and at least one character of name.
  if (line.size() < 7 || line.substr(4, 2) != "  ") return false;
  auto [end, error] = std::from_chars(line.data(), line.data() + 4, id, 16);
  // Parsing must use up all four digits: "C 0c  Name" stops after the C and is refused.
  if (error != std::errc() || end != line.data() + 4) return false;
  name = line.substr(6);
  return true;
}

}  // namespace

std::string PciIds::Describe(uint16_t vendor, uint16_t device) {
  if (!m_loaded) {
    std::ifstream file(m_path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    m_text = text.str();
    // Set even when the file could not be read, so a failed load is not tried again.
    m_loaded = true;
  }
  // Vendors start a line; their devices follow, indented by one tab.
  std::string_view vendorName;
  bool inVendor = false;
  std::string_view rest = m_text;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    unsigned id = 0;
    std::string_view name;
    if (!line.empty() && line[0] != '\t' && line[0] != '#') {
      // Any other unindented line closes the vendor's block, while blank lines and those starting
      // with # leave it open. Lines with two tabs are passed over below.
      inVendor = ParseEntry(line, id, name) && id == vendor;
      if (inVendor) vendorName = name;
    } else if (inVendor && line.size() > 1 && line[0] == '\t' && line[1] != '\t' &&
               ParseEntry(line.substr(1), id, name) && id == device) {
      return std::string(vendorName) + " " + std::string(name);
    }
  }
  return "";
}

}  // namespace hostprobe
