#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "testsupport/temp_folder.h"
#include "utils/hostprobe/report_builder.h"
#include "utils/hostprobe/sysfs_devices.h"
#include "utils/hostprobe/system_registry.h"

// A machine laid out as sysfs shows it: PCI functions with their
// configuration space, DMI values, an OS release, a kernel release and a
// PCI ID database, all below a temporary folder.
class MachineFixture {
 public:
  struct Function {
    std::string name;  // "0000:00:07.2"
    uint16_t vendor;
    uint16_t device;
    uint8_t revision;
    uint16_t word6A = 0;
  };

  MachineFixture() {
    m_folder.Write("sys/class/dmi/id/bios_vendor", "ZQ BIOS 4.51PG\n");
    m_folder.Write("sys/class/dmi/id/bios_version", "1.00\n");
    m_folder.Write("sys/class/dmi/id/bios_date", "05/12/98\n");
    m_folder.Write("os-release", "NAME=Test\nPRETTY_NAME=\"Test System 1.0\"\n");
    m_folder.Write("osrelease", "4.10.1998-test\n");
    PciIds(kPciIds);
    std::filesystem::create_directories(m_folder.Path() / "sys/bus/pci/devices");
  }

  // The header lines every report of this machine starts with.
  static constexpr char kHeader[] =
      "BIOSName:    ZQ BIOS 4.51PG\n"
      "BIOSVersion: 1.00\n"
      "BIOSDate:    05/12/98\n"
      "Version:    Test System 1.0\n"
      "VersionNumber:    4.10.1998-test\n";

  static constexpr char kPciIds[] =
      "# test database\n"
      "5a51  ZQ Devices\n"
      "\t0001  ZQ USB host controller\n"
      "\t0002  ZQ network adapter\n"
      "\t\t5a51 0001  USB in a subsystem line, never a device\n"
      "8086  Chip Vendor\n"
      "\t1237  Host bridge\n"
      "\t7000  82371SB PIIX3 ISA\n"
      "\t7010  82371SB PIIX3 IDE\n"
      "\t7020  82371SB PIIX3 USB\n"
      "\t7110  82371AB PIIX4 ISA\n"
      "\t7111  82371AB PIIX4 IDE\n"
      "\t7112  82371AB PIIX4 USB\n"
      "\t7113  82371AB PIIX4 ACPI\n"
      "C 0c  Serial bus controller\n"
      "\t03  USB controller\n";

  // From now on functions show only the first 64 bytes of their
  // configuration space, as Linux does to users other than root.
  void AsOrdinaryUser() { m_configBytes = 64; }

  void Add(const Function& function) {
    std::string config(256, '\0');
    auto put16 = [&config](size_t at, uint16_t value) {
      config[at] = static_cast<char>(value & 0xFF);
      config[at + 1] = static_cast<char>(value >> 8);
    };
    put16(0x00, function.vendor);
    put16(0x02, function.device);
    config[0x08] = static_cast<char>(function.revision);
    put16(0x2C, 0x5A51);
    put16(0x2E, 0x0100);
    put16(0x6A, function.word6A);
    m_folder.Write("sys/bus/pci/devices/" + function.name + "/config", config.substr(0, m_configBytes));
  }

  void PciIds(const std::string& text) { m_folder.Write("pci.ids", text); }

  hostprobe::SystemFiles Files() const {
    return {m_folder / "sys/class/dmi/id", m_folder / "os-release", m_folder / "osrelease", m_folder / "pci.ids"};
  }

  std::string SysfsRoot() const { return m_folder / "sys"; }

  std::string Report() const {
    hostprobe::SysfsDevices devices(SysfsRoot());
    hostprobe::SystemRegistry registry(Files());
    return hostprobe::ReportBuilder(devices, registry).do_traverse();
  }

  const TempFolder& Folder() const { return m_folder; }

 private:
  TempFolder m_folder;
  size_t m_configBytes = 256;
};
