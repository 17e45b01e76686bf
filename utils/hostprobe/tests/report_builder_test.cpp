/*
 * Compares whole reports, character for character, with what a machine of known contents must
 * give. Most tests fill a MachineFixture, add its PCI functions and then call Report(), which
 * builds new readers over the files, so everything has to be in place before that call. The walk
 * tests replace sysfs with FakeTree and the registry with EchoRegistry, so that the lines show
 * which nodes were reached and in what order. The test on the real machine can check only the
 * shape of the report.
 */
#include "utils/hostprobe/report_builder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <vector>

#include "utils/hostprobe/machine_report.h"
#include "utils/hostprobe/tests/machine_fixture.h"

namespace {

using Function = MachineFixture::Function;

// Expected in place of the chipset lines when neither a PIIX3 nor a PIIX4 bridge is found.
constexpr char kUnrecognized[] =
    "Unrecognized or no USB host.\nPlease check Device Manager for OHCI (or other)\nUSB host.\n";

// The first five lines are the same for every unchanged fixture, so the tests spell out only what
// follows them.
std::string WithHeader(const std::string& lines) { return MachineFixture::kHeader + lines; }

// The stepping line shows the revisions of functions 07.0 to 07.3 in hexadecimal: 0x02, 0x01, 0x01
// and 0x0A give "2 1 1 A". The network adapter gets no line, although its database entry has a
// subsystem line that mentions USB.
TEST(ReportTest, Piix4WithUsbFunction) {
  MachineFixture machine;
  machine.Add({"0000:00:00.0", 0x8086, 0x1237, 0x02});
  machine.Add({"0000:00:07.0", 0x8086, 0x7110, 0x02});
  machine.Add({"0000:00:07.1", 0x8086, 0x7111, 0x01});
  machine.Add({"0000:00:07.2", 0x8086, 0x7112, 0x01});
  machine.Add({"0000:00:07.3", 0x8086, 0x7113, 0x0A});
  machine.Add({"0000:00:0a.0", 0x5A51, 0x0001, 0x00});
  machine.Add({"0000:00:0b.0", 0x5A51, 0x0002, 0x00});
  EXPECT_EQ(machine.Report(), WithHeader("\nChipset\n"
                                         "Intel 82371AB (PIIX4)\n"
                                         "PIIX4 USB enabled.\n"
                                         "Stepping: 2 1 1 A\n"
                                         "Registry: Intel 82371AB (PIIX4)\n"
                                         "ZQ Devices ZQ USB host controller\n"));
}

// With two functions present, only "2 1" is printed, and the line must still end so that the
// controller starts a line of its own. The "Registry:" line of the test above is gone together
// with functions 07.2 and 07.3, while the separate controller card is still listed.
TEST(ReportTest, Piix4WithoutUsbFunctionEndsItsSteppingLine) {
  MachineFixture machine;
  machine.Add({"0000:00:07.0", 0x8086, 0x7110, 0x02});
  machine.Add({"0000:00:07.1", 0x8086, 0x7111, 0x01});
  machine.Add({"0000:00:0a.0", 0x5A51, 0x0001, 0x00});
  EXPECT_EQ(machine.Report(), WithHeader("\nChipset\n"
                                         "Intel 82371AB (PIIX4)\n"
                                         "PIIX4 USB disabled.\n"
                                         "Stepping: 2 1\n"
                                         "ZQ Devices ZQ USB host controller\n"));
}

// The two clock lines come from the same register of different functions: word 6Ah of the bridge
// is 0x0001 and gives 25MHz, that of the USB function is 0x0000 and gives 24 Mhz. Revisions 1, 0
// and 1 together earn the "(B0)" note.
TEST(ReportTest, Piix3B0WithUsbFunction) {
  MachineFixture machine;
  machine.Add({"0000:00:00.0", 0x8086, 0x1237, 0x02});
  machine.Add({"0000:00:07.0", 0x8086, 0x7000, 0x01, 0x0001});  // PCI clock 25 MHz
  machine.Add({"0000:00:07.1", 0x8086, 0x7010, 0x00});
  machine.Add({"0000:00:07.2", 0x8086, 0x7020, 0x01, 0x0000});  // USB clock 24 MHz
  EXPECT_EQ(machine.Report(), WithHeader("\nChipset\n"
                                         "Intel 82371SB (PIIX3)\n"
                                         "PIIX3 USB enabled.\n"
                                         "USB Speed: 24 Mhz.\n"
                                         "PCICLK: 25MHz\n"
                                         "Stepping: 1 0 1 (B0)\n"
                                         "Registry: Intel 82371SB (PIIX3)\n"
                                         "Chip Vendor 82371SB PIIX3 USB\n"));
}

// One word now serves both lines: 0x0001 in the bridge gives "PCICLK: 25MHz" and, with no USB
// function to ask, also "USB Speed: 48 Mhz." The "Registry:" line stays, unlike in a PIIX4 report
// without USB. With two revisions only, the stepping gets no note.
TEST(ReportTest, Piix3WithoutUsbFunctionReadsTheSpeedFromTheBridge) {
  MachineFixture machine;
  machine.Add({"0000:00:07.0", 0x8086, 0x7000, 0x01, 0x0001});
  machine.Add({"0000:00:07.1", 0x8086, 0x7010, 0x00});
  EXPECT_EQ(machine.Report(), WithHeader("\nChipset\n"
                                         "Intel 82371SB (PIIX3)\n"
                                         "PIIX3 USB disabled.\n"
                                         "USB Speed: 48 Mhz.\n"
                                         "PCICLK: 25MHz\n"
                                         "Stepping: 1 0\n"
                                         "Registry: Intel 82371SB (PIIX3)\n"));
}

// There are devices, so the "Chipset" heading is printed, but the host bridge is not one of the
// known chipsets and the network adapter is not a USB device.
TEST(ReportTest, NoKnownChipset) {
  MachineFixture machine;
  machine.Add({"0000:00:00.0", 0x8086, 0x1237, 0x02});
  machine.Add({"0000:00:0b.0", 0x5A51, 0x0002, 0x00});
  EXPECT_EQ(machine.Report(), WithHeader(std::string("\nChipset\n") + kUnrecognized));
}

// The fixture creates the devices folder but leaves it empty: the bus opens, the header is
// printed, and the report ends before the "Chipset" heading.
TEST(ReportTest, MachineWithoutPciDevicesHasNoChipsetPart) {
  MachineFixture machine;
  EXPECT_EQ(machine.Report(), WithHeader(""));
}

// When the bus cannot be opened, this line is the whole report. The header is left out too,
// although its files can be read.
TEST(ReportTest, SysfsMissingGivesTheDriverLine) {
  MachineFixture machine;
  hostprobe::SysfsDevices devices(machine.Folder() / "no-sysfs");
  hostprobe::SystemRegistry registry(machine.Files());
  EXPECT_EQ(hostprobe::ReportBuilder(devices, registry).do_traverse(), "Could not open PCIPEEK.VXD.\n");
}

// The labels stay, each with its own padding. The USB controller is present but gets no line,
// because its name would have come from the PCI ID database, which is missing here as well.
TEST(ReportTest, UnreadableValuesLeaveTheirLinesEmpty) {
  MachineFixture machine;
  machine.Add({"0000:00:0a.0", 0x5A51, 0x0001, 0x00});
  hostprobe::SysfsDevices devices(machine.SysfsRoot());
  hostprobe::SystemRegistry registry({machine.Folder() / "none", machine.Folder() / "none",
                                      machine.Folder() / "none", machine.Folder() / "none"});
  EXPECT_EQ(hostprobe::ReportBuilder(devices, registry).do_traverse(),
            std::string("BIOSName:    \nBIOSVersion: \nBIOSDate:    \nVersion:    \nVersionNumber:    \n"
                        "\nChipset\n") + kUnrecognized);
}

// Of 1000 characters 255 remain. Only the first line is compared, up to its newline.
TEST(ReportTest, LongRegistryValuesAreCutToTheValueBuffer) {
  MachineFixture machine;
  machine.Folder().Write("sys/class/dmi/id/bios_vendor", std::string(1000, 'v') + "\n");
  const std::string report = machine.Report();
  EXPECT_EQ(report.substr(0, report.find('\n')), "BIOSName:    " + std::string(255, 'v'));
}

// A PIIX3 bridge, IDE and USB function with the given revisions.
struct SteppingCase {
  // Revisions are printed as upper-case hexadecimal without leading zeros, so 0x1A appears as
  // "1A". The expected `line` carries its own newline.
  uint8_t bridge, ide, usb;
  const char* line;
};

class SteppingTest : public ::testing::TestWithParam<SteppingCase> {};

TEST_P(SteppingTest, AnnotatesKnownPiix3Steppings) {
  const SteppingCase& c = GetParam();
  MachineFixture machine;
  // Word 6Ah is left at its default of 0 in all three functions, which fixes the clock lines at 24
  // Mhz and "33 or 30 MHz". Only the stepping line differs from case to case.
  machine.Add({"0000:00:07.0", 0x8086, 0x7000, c.bridge});
  machine.Add({"0000:00:07.1", 0x8086, 0x7010, c.ide});
  machine.Add({"0000:00:07.2", 0x8086, 0x7020, c.usb});
  EXPECT_EQ(machine.Report(), WithHeader(std::string("\nChipset\n"
                                                     "Intel 82371SB (PIIX3)\n"
                                                     "PIIX3 USB enabled.\n"
                                                     "USB Speed: 24 Mhz.\n"
                                                     "PCICLK: 33 or 30 MHz\n") +
                                         c.line +
                                         "Registry: Intel 82371SB (PIIX3)\n"
                                         "Chip Vendor 82371SB PIIX3 USB\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Revisions, SteppingTest,
    ::testing::Values(SteppingCase{1, 0, 1, "Stepping: 1 0 1 (B0)\n"},
                      SteppingCase{0, 0, 0, "Stepping: 0 0 0 (A1) ***WARNING: PRE-RELEASE CHIP***\n"},
                      // Unknown steppings get no note, but still end their line.
                      SteppingCase{3, 1, 2, "Stepping: 3 1 2\n"},
                      // Starts like the B0 stepping without being it.
                      SteppingCase{1, 0, 0x1A, "Stepping: 1 0 1A\n"}));

// A user other than root sees only the first 64 bytes of each function's
// configuration space: register 6Ah is out of reach.
struct OrdinaryUserCase {
  // Becomes the last part of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* machine;
  std::vector<Function> functions;
  const char* chipset;  // the lines after "Chipset"
};

class OrdinaryUserTest : public ::testing::TestWithParam<OrdinaryUserCase> {};

TEST_P(OrdinaryUserTest, UnreadClockRegistersGiveNoLinesAndOneNote) {
  MachineFixture machine;
  // Must come before the functions are added: Add cuts each configuration file to the limit in
  // force at that moment. Register 6Ah is byte 106, well past the 64 bytes that are left.
  machine.AsOrdinaryUser();
  for (const Function& function : GetParam().functions) machine.Add(function);
  EXPECT_EQ(machine.Report(), WithHeader(std::string("\nChipset\n") + GetParam().chipset));
}

// Both PIIX3 machines lose their two clock lines and get a single note in the same place, whether
// the speed would have come from the USB function or from the bridge. The steppings remain,
// because the revision is byte 8 and so within reach.
INSTANTIATE_TEST_SUITE_P(
    Machines, OrdinaryUserTest,
    ::testing::Values(
        // Root would see "USB Speed: 24 Mhz." and "PCICLK: 25MHz".
        OrdinaryUserCase{"Piix3WithUsb",
                         {{"0000:00:07.0", 0x8086, 0x7000, 0x01, 0x0001},
                          {"0000:00:07.1", 0x8086, 0x7010, 0x00},
                          {"0000:00:07.2", 0x8086, 0x7020, 0x01, 0x0000}},
                         "Intel 82371SB (PIIX3)\nPIIX3 USB enabled.\n"
                         "USB Speed and PCICLK: unknown without full access to the PCI bus; run as root to read them.\n"
                         "Stepping: 1 0 1 (B0)\n"
                         "Registry: Intel 82371SB (PIIX3)\nChip Vendor 82371SB PIIX3 USB\n"},
        OrdinaryUserCase{"Piix3WithoutUsb",
                         {{"0000:00:07.0", 0x8086, 0x7000, 0x01, 0x0001}, {"0000:00:07.1", 0x8086, 0x7010, 0x00}},
                         "Intel 82371SB (PIIX3)\nPIIX3 USB disabled.\n"
                         "USB Speed and PCICLK: unknown without full access to the PCI bus; run as root to read them.\n"
                         "Stepping: 1 0\nRegistry: Intel 82371SB (PIIX3)\n"},
        // A PIIX4 report reads nothing past the header: the same as root's, no note.
        OrdinaryUserCase{"Piix4WithUsb",
                         {{"0000:00:07.0", 0x8086, 0x7110, 0x02},
                          {"0000:00:07.1", 0x8086, 0x7111, 0x01},
                          {"0000:00:07.2", 0x8086, 0x7112, 0x01},
                          {"0000:00:07.3", 0x8086, 0x7113, 0x0A}},
                         "Intel 82371AB (PIIX4)\nPIIX4 USB enabled.\nStepping: 2 1 1 A\n"
                         "Registry: Intel 82371AB (PIIX4)\n"}),
    [](const auto& info) { return std::string(info.param.machine); });

// The expected text is built in full alongside the machine, then cut to kReportSize - 1
// characters. The cut may fall in the middle of a line.
TEST(ReportTest, StopsAtTheReportBufferWithoutOverflow) {
  MachineFixture machine;
  std::string ids = "5a51  ZQ Devices\n";
  std::string lines = MachineFixture::kHeader + std::string("\nChipset\n") + kUnrecognized;
  for (unsigned i = 0; i < 400; ++i) {
    char device[8], name[16], description[80];
    // Device IDs run from 0x0100 to 0x028F, so each device has its own name in the database.
    std::snprintf(device, sizeof device, "%04x", 0x100 + i);
    // Spreads the index over bus, slot and function, eight functions to a slot and 32 slots to a
    // bus. Index 300 becomes "0000:01:05.4": 300 / 256 is 1, the remainder 44 gives slot 5, and
    // the low three bits give function 4. Names sort in the order of the index, which is the order
    // the expected lines are in.
    std::snprintf(name, sizeof name, "0000:%02x:%02x.%x", i / 256, (i % 256) >> 3, i & 7);
    std::snprintf(description, sizeof description, "USB host controller %03u of a rather long device list", i);
    ids += "\t" + std::string(device) + "  " + description + "\n";
    machine.Add({name, 0x5A51, static_cast<uint16_t>(0x100 + i), 0});
    lines += std::string("ZQ Devices ") + description + "\n";
  }
  machine.PciIds(ids);
  // Without this check the test would pass for a report that never reaches the limit.
  ASSERT_GT(lines.size(), hostprobe::kReportSize);
  EXPECT_EQ(machine.Report(), lines.substr(0, hostprobe::kReportSize - 1));
}

// A device tree given node by node, for walks the sysfs tree never makes.
class FakeTree : public hostprobe::DeviceAccess {
 public:
  // Node numbers are the keys of `nodes`; 0 in `child` or `sibling` means there is none.
  struct Node {
    std::string id;  // "" when the ID cannot be read
    hostprobe::DevNode child = 0, sibling = 0;
  };
  // Looked up with at(), which throws for a number that was never filled in, so a wrong link ends
  // the test instead of adding an empty node.
  std::map<hostprobe::DevNode, Node> nodes;

  bool Open() override { return true; }
  // The root is always node 1, so every tree has to define it.
  uint32_t Locate_DevNode(hostprobe::DevNode& node) override {
    node = 1;
    return hostprobe::CR_SUCCESS;
  }
  uint32_t Get_Device_ID(hostprobe::DevNode node, std::string& id, size_t length) override {
    const std::string& text = nodes.at(node).id;
    if (text.empty()) return hostprobe::CR_NO_SUCH_DEVNODE;
    // `length` includes room for the ending zero: an ID of exactly `length` characters is already
    // too long. On failure `id` keeps what it held.
    if (text.size() >= length) return hostprobe::CR_BUFFER_SMALL;
    id = text;
    return hostprobe::CR_SUCCESS;
  }
  uint32_t Get_Child(hostprobe::DevNode& child, hostprobe::DevNode node) override {
    return Related(nodes.at(node).child, child);
  }
  uint32_t Get_Sibling(hostprobe::DevNode& sibling, hostprobe::DevNode node) override {
    return Related(nodes.at(node).sibling, sibling);
  }
  // No PCI function is ever found, so the chipset part of a walk test is always the unrecognized
  // text and only the lines after it depend on the tree.
  bool FindPciDevice(uint16_t, uint16_t, uint16_t, hostprobe::PciAddress&) override { return false; }
  bool ReadConfigByte(hostprobe::PciAddress, uint8_t, uint8_t&) override { return false; }
  bool ReadConfigWord(hostprobe::PciAddress, uint8_t, uint16_t&) override { return false; }

 private:
  // Turns the 0 of a missing relative into an error code and leaves `out` untouched, for children
  // and siblings alike.
  static uint32_t Related(hostprobe::DevNode related, hostprobe::DevNode& out) {
    if (related == 0) return hostprobe::CR_NO_SUCH_DEVNODE;
    out = related;
    return hostprobe::CR_SUCCESS;
  }
};

// Describes every PCI device as its own ID.
class EchoRegistry : public hostprobe::RegistryValues {
 public:
  // The answer is the same whichever value is asked for, so an ID with "USB" in it passes for a
  // USB device and its line names the node.
  std::string DeviceValue(std::string_view id, std::string_view) override { return std::string(id); }
  std::string VersionValue(std::string_view) override { return ""; }
};

// The walk goes 1, 2, 3, 4, 5, 6. Node 3 gives no line, yet its child 4 is still visited; node 6
// gives none because its 309 characters do not fit. The expected text has no header lines with
// this tree and registry.
TEST(ReportWalkTest, NodeThenChildSubtreeThenSiblings) {
  FakeTree tree;
  // 1 root: children 2 (child 3, whose ID is unreadable, with child 4) and 5; 6 with a too long ID.
  tree.nodes[1] = {"HTREE\\ROOT\\0", 2, 0};
  tree.nodes[2] = {"PCI\\USB-A", 3, 5};
  tree.nodes[3] = {"", 4, 0};
  tree.nodes[4] = {"PCI\\USB-A1", 0, 0};
  tree.nodes[5] = {"PCI\\USB-B", 0, 6};
  tree.nodes[6] = {"PCI\\USB-C" + std::string(300, 'x'), 0, 0};
  EchoRegistry registry;
  EXPECT_EQ(hostprobe::ReportBuilder(tree, registry).do_traverse(),
            std::string("\nChipset\n") + kUnrecognized + "PCI\\USB-A\nPCI\\USB-A1\nPCI\\USB-B\n");
}

// Siblings have to be followed in a loop: one nested call for each of them would go about 200000
// calls deep and could exhaust the stack.
TEST(ReportWalkTest, LongSiblingListsNeedNoDeepRecursion) {
  FakeTree tree;
  constexpr hostprobe::DevNode kCount = 200000;
  tree.nodes[1] = {"ROOT", 2, 0};
  // Each node points to the next one; the last is set apart below, with no sibling, to end the
  // chain. "X" gives no line, so the report stays short and its last line proves that the end was
  // reached.
  for (hostprobe::DevNode node = 2; node < kCount; ++node) tree.nodes[node] = {"X", 0, node + 1};
  tree.nodes[kCount] = {"PCI\\USB-LAST", 0, 0};
  EchoRegistry registry;
  const std::string report = hostprobe::ReportBuilder(tree, registry).do_traverse();
  EXPECT_TRUE(report.ends_with("PCI\\USB-LAST\n"));
}

// This machine, as it is: a sensible report whatever it holds.
TEST(MachineReportTest, ReportsThisMachine) {
  const std::string report = hostprobe::MachineReport();
  // Printed so that the test's output shows what this machine reported.
  std::cout << report;
  if (!std::filesystem::exists("/sys/bus/pci/devices")) {
    EXPECT_EQ(report, "Could not open PCIPEEK.VXD.\n");
    return;
  }
  EXPECT_TRUE(report.starts_with("BIOSName:    ")) << report;
  // The leading newline makes sure that the label starts a line.
  EXPECT_NE(report.find("\nVersionNumber:    "), std::string::npos) << report;
  EXPECT_TRUE(report.ends_with("\n"));
}

}  // namespace
