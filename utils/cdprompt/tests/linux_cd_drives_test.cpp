/*
 * Runs the Linux drive code on a made-up machine: a temporary folder with a block device listing,
 * disc images in place of device files, and a mount table. A test describes the machine and then
 * takes a LinuxCdDrives that points at those three paths. The checks go from letters and labels to
 * a complete search that really runs a setup script, recognised by the file it leaves behind. The
 * mount table lookup, the search for the setup file and the program start are also tested
 * separately.
 */
#include "utils/cdprompt/linux_cd_drives.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "utils/cdprompt/cd_prompt.h"
#include "utils/cdprompt/setup_launcher.h"
#include "utils/cdprompt/tests/disc_images.h"

namespace {

namespace fs = std::filesystem;

// Leaves a mark in its working folder: the disc's root.
constexpr char kHarmlessSetup[] = "#!/bin/sh\necho started > ran\n";

// Replaces the whole mode, whatever it was, with 0744; the script cannot be started without an
// execute bit.
void MakeExecutable(const std::string& path) {
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

// Waits for a file the started program writes; false when it never comes.
bool AppearsSoon(const std::string& path) {
  // Gives up after 200 waits of 25 ms, about 5 seconds. The size is checked too, because the shell
  // creates the file before echo has written to it.
  for (int i = 0; i < 200; ++i) {
    if (fs::exists(path) && fs::file_size(path) > 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}

// A machine laid out as sysfs, /dev and the mount table show it.
class CdMachine {
 public:
  CdMachine() { fs::create_directories(m_folder.Path() / "sys/block"); }

  // A null `type` makes a device folder without a device/type file, to check that such a device is
  // passed over.
  void AddBlockDevice(const std::string& name, const char* type) {
    if (type) {
      m_folder.Write("sys/block/" + name + "/device/type", std::string(type) + "\n");
    } else {
      fs::create_directories(m_folder.Path() / "sys/block" / name);
    }
  }
  void InsertImage(const std::string& device, const std::string& image) {
    fs::create_directories(m_folder.Path() / "dev");
    // Throws when the device already has an image, so each device takes one disc, and also when
    // `image` is the empty path of a failed MakeDiscImage.
    fs::copy_file(image, m_folder / ("dev/" + device));
  }
  void AddMount(const std::string& line) { m_mounts += line + "\n"; }

  // The mount table is written at this call, so lines added afterwards do not reach it until the
  // next call. The paths lie in the machine's temporary folder, so the machine has to outlive the
  // drives.
  cdprompt::LinuxCdDrives Drives() {
    m_folder.Write("mounts", m_mounts);
    return cdprompt::LinuxCdDrives({m_folder / "sys/block", m_folder / "dev", m_folder / "mounts"});
  }
  const TempFolder& Folder() const { return m_folder; }

 private:
  TempFolder m_folder;
  std::string m_mounts = "proc /proc proc rw 0 0\n";
};

class CountingPrompt : public cdprompt::Prompt {
 public:
  void Show() override {
    if (++shown > 10) throw std::runtime_error("the search does not end");
  }
  int shown = 0;
};

TEST(LinuxCdDrivesTest, CdRomDrivesGetLettersInNameOrder) {
  CdMachine machine;
  machine.AddBlockDevice("sr10", "5");
  machine.AddBlockDevice("sr2", "5");
  machine.AddBlockDevice("sda", "0");
  machine.AddBlockDevice("vda", nullptr);
  machine.AddBlockDevice("sr0", "5");
  cdprompt::LinuxCdDrives drives = machine.Drives();
  // The order is by number: sr0, sr2 and sr10 become D, E and F, although sr10 was added first and
  // sorts before sr2 as text.
  EXPECT_EQ(drives.Letters(), (std::vector<char>{'D', 'E', 'F'}));
  // The disc goes in after `drives` was made and asked for its letters, so the label has to be
  // read at the time of the call.
  machine.InsertImage("sr10", MakeDiscImage(machine.Folder(), "disc.iso", "ZQ Scanning"));
  EXPECT_EQ(drives.VolumeLabel('F'), "ZQ Scanning");
  EXPECT_EQ(drives.VolumeLabel('D'), std::nullopt);  // no disc
  EXPECT_EQ(drives.VolumeLabel('G'), std::nullopt);  // no drive
}

TEST(LinuxCdDrivesTest, MachineWithoutCdRomDriveHasNoLetters) {
  CdMachine machine;
  machine.AddBlockDevice("sda", "0");
  EXPECT_TRUE(machine.Drives().Letters().empty());
}

TEST(LinuxCdDrivesTest, StartsSetupFromTheSecondDriveAfterOnePrompt) {
  CdMachine machine;
  machine.AddBlockDevice("sr0", "5");
  machine.AddBlockDevice("sr1", "5");
  machine.InsertImage("sr0", MakeDiscImage(machine.Folder(), "other.iso", "zq scanning"));
  machine.InsertImage("sr1", MakeDiscImage(machine.Folder(), "disc.iso", "ZQ Scanner 2"));
  // The mounted disc: a folder whose name the mount table escapes.
  const std::string root = machine.Folder() / "media/ZQ Scanner 2";
  MakeExecutable(machine.Folder().Write("media/ZQ Scanner 2/Setup.Exe", kHarmlessSetup));
  std::string escaped = root;
  // Each call replaces the first space that is left, and the folder name has two, giving
  // ZQ\040Scanner\0402. This relies on the temporary folder's own path having no space.
  escaped.replace(escaped.find(' '), 1, "\\040");
  escaped.replace(escaped.find(' '), 1, "\\040");
  machine.AddMount(machine.Folder() / "dev/sr1" + " " + escaped + " iso9660 ro 0 0");

  cdprompt::LinuxCdDrives drives = machine.Drives();
  CountingPrompt prompt;
  const cdprompt::Outcome outcome = cdprompt::RunCdPrompt(drives, prompt);
  // The lower-case label in D does not match, which costs one prompt before E is read.
  EXPECT_EQ(prompt.shown, 1);
  EXPECT_EQ(outcome.drive, 'E');
  EXPECT_TRUE(outcome.started);
  EXPECT_TRUE(AppearsSoon(root + "/ran"));
}

TEST(LinuxCdDrivesTest, UnmountedDiscDoesNotStart) {
  CdMachine machine;
  machine.AddBlockDevice("sr0", "5");
  machine.InsertImage("sr0", MakeDiscImage(machine.Folder(), "disc.iso", "ZQ Scanning"));
  cdprompt::LinuxCdDrives drives = machine.Drives();
  ASSERT_EQ(drives.Letters().size(), 1u);
  // The image can be read through the device, but no mount table line names it, so there is no
  // folder in which to look for a setup program.
  EXPECT_FALSE(drives.StartSetup('D'));
}

TEST(MountPointTest, FindsTheDeviceAndDecodesEscapes) {
  TempFolder folder;
  const std::string device = folder.Write("dev/sr0", "");
  // The table names the link while the lookup gets its target, so the two match only if links are
  // resolved.
  fs::create_symlink(device, folder / "dev/cdrom");
  const std::string table = folder.Write("mounts",
                                         "/dev/vda1 / ext4 rw 0 0\n"
                                         "broken\n" +
                                             (folder / "dev/cdrom") + " /media/a\\134b\\011c iso9660 ro 0 0\n");
  // Octal 134 is the backslash and 011 the tab. The one-word line before the entry must be skipped
  // without ending the search.
  EXPECT_EQ(cdprompt::MountPoint(table, device), "/media/a\\b\tc");
  EXPECT_EQ(cdprompt::MountPoint(table, folder / "dev/sr1"), std::nullopt);
  EXPECT_EQ(cdprompt::MountPoint(folder / "none", device), std::nullopt);
}

TEST(SetupProgramTest, FindsOnlyARegularFileNamedSetupExeInAnyCase) {
  TempFolder disc;
  EXPECT_EQ(cdprompt::FindSetupProgram(disc.Path()), std::nullopt);
  fs::create_directories(disc.Path() / "SETUP.EXE.d");
  // Needs a case-sensitive file system, because this folder and the link SETUP.EXE exist side by
  // side.
  fs::create_directories(disc.Path() / "setup.exe");  // a folder
  fs::create_symlink("/bin/true", disc.Path() / "SETUP.EXE");  // leads off the disc
  disc.Write("sub/SETUP.EXE", "");                             // not in the root
  disc.Write("SETUP.EXE.bak", "");
  EXPECT_EQ(cdprompt::FindSetupProgram(disc.Path()), std::nullopt);
  // Removes the link itself, not its target. The folder setup.exe stays, so the next search still
  // has to pass over it.
  fs::remove(disc.Path() / "SETUP.EXE");
  const std::string setup = disc.Write("sEtUp.ExE", "");
  EXPECT_EQ(cdprompt::FindSetupProgram(disc.Path()), setup);
  EXPECT_EQ(cdprompt::FindSetupProgram(disc / "none"), std::nullopt);
}

TEST(SetupProgramTest, StartsTheProgramItselfWithoutAShell) {
  TempFolder folder;
  // Characters a shell would act on stay part of the path.
  const std::string root = folder / "disc; echo x > injected";
  const std::string setup = folder.Write("disc; echo x > injected/SETUP.EXE", kHarmlessSetup);
  MakeExecutable(setup);
  EXPECT_EQ(cdprompt::StartProgram(setup, root), "");
  EXPECT_TRUE(AppearsSoon(root + "/ran"));
  EXPECT_FALSE(fs::exists(folder / "injected"));
  EXPECT_FALSE(fs::exists(root + "/injected"));
}

TEST(SetupProgramTest, ProgramThatCannotRunSaysWhy) {
  TempFolder disc;
  const std::string setup = disc.Write("SETUP.EXE", kHarmlessSetup);  // not executable
  // Only a non-empty text is required, since the wording of strerror depends on the system. The
  // two calls cover a file without execute permission and a missing file.
  EXPECT_NE(cdprompt::StartProgram(setup, disc.Path()), "");
  EXPECT_NE(cdprompt::StartProgram(disc / "none", disc.Path()), "");
}

}  // namespace
