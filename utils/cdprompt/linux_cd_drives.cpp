/*
 * Finds CD drives in the block device folder, gives them letters and turns a letter back into a
 * device node for reading the label or starting the setup program. Letters() fills the map that
 * the other calls look letters up in, so it has to run first. Starting goes from device node to
 * mount point to setup program, and each step that fails prints its reason and returns false.
 */
#include "utils/cdprompt/linux_cd_drives.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>

#include "utils/cdprompt/iso9660_label.h"
#include "utils/cdprompt/setup_launcher.h"

namespace cdprompt {
namespace {

namespace fs = std::filesystem;

constexpr char kFirstLetter = 'D';
constexpr char kLastLetter = 'Z';
// The SCSI peripheral type of CD and DVD drives.
constexpr char kCdRomType[] = "5";

// A file that cannot be opened gives an empty line, so a block device without a type file is
// simply not a CD drive.
std::string FirstLine(const fs::path& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

// The mount table writes space, tab, newline and backslash as "\ooo".
std::string Unescape(const std::string& field) {
  auto octal = [](char c) { return c >= '0' && c <= '7'; };
  std::string text;
  for (size_t i = 0; i < field.size(); ++i) {
    // A backslash without three octal digits after it is copied as it stands. For "\040" the sum
    // is 0 * 64 + 4 * 8 + 0 = 32, a space.
    if (field[i] == '\\' && i + 3 < field.size() && octal(field[i + 1]) && octal(field[i + 2]) &&
        octal(field[i + 3])) {
      text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      text += field[i];
    }
  }
  return text;
}

// The same file, however it is named (the table may name a link such as /dev/cdrom).
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  // With the error argument, a path that does not exist compares as different instead of throwing.
  return a == b || fs::equivalent(a, b, error);
}

}  // namespace

std::optional<std::string> MountPoint(const std::string& mountsFile, const std::string& device) {
  std::ifstream table(mountsFile);
  std::string line;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string source, target;
    if (!(fields >> source >> target)) continue;
    source = Unescape(source);
    // Sources such as "proc" or "tmpfs" are no paths and would otherwise be looked up in the
    // working directory. The first matching line wins.
    if (!source.empty() && source[0] == '/' && SameFile(source, device)) return Unescape(target);
  }
  return std::nullopt;
}

std::vector<char> LinuxCdDrives::Letters() {
  std::vector<std::string> names;
  std::error_code error;
  // A folder that cannot be opened gives an empty range here, and so no drives.
  for (const fs::directory_entry& entry : fs::directory_iterator(m_paths.blockFolder, error)) {
    if (FirstLine(entry.path() / "device" / "type") == kCdRomType) names.push_back(entry.path().filename().string());
  }
  // sr2 before sr10.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  // Letters are handed out afresh on each call, so entries of an earlier call must not remain.
  m_devices.clear();
  std::vector<char> letters;
  char letter = kFirstLetter;
  for (const std::string& name : names) {
    // D to Z leaves room for 23 drives; later ones get no letter.
    if (letter > kLastLetter) break;
    m_devices[letter] = name;
    letters.push_back(letter++);
  }
  return letters;
}

std::optional<std::string> LinuxCdDrives::VolumeLabel(char letter) {
  return ReadIso9660Label(DeviceNode(letter));
}

bool LinuxCdDrives::StartSetup(char letter) {
  const std::string device = DeviceNode(letter);
  const std::optional<std::string> root = MountPoint(m_paths.mounts, device);
  if (!root) {
    std::cerr << "cdprompt: the disc in " << device << " is not mounted\n";
    return false;
  }
  const std::optional<std::string> program = FindSetupProgram(*root);
  if (!program) {
    std::cerr << "cdprompt: no " << kSetupProgram << " in " << *root << "\n";
    return false;
  }
  // An empty text means that the program started.
  const std::string failure = StartProgram(*program, *root);
  if (!failure.empty()) {
    std::cerr << "cdprompt: cannot start " << *program << ": " << failure << "\n";
    return false;
  }
  return true;
}

std::string LinuxCdDrives::DeviceNode(char letter) const {
  const auto found = m_devices.find(letter);
  // A letter that Letters() did not hand out gives an empty path, which cannot be opened, so its
  // label is none.
  return found == m_devices.end() ? std::string() : (fs::path(m_paths.deviceFolder) / found->second).string();
}

}  // namespace cdprompt
