#include "platform/paths.h"

#include <array>
#include <vector>

#include "platform/ascii.h"
#include "platform/detail/host_paths.h"

namespace platform {
namespace {

constexpr int kDriveCount = 26;

int DriveIndex(char letter) {
  char upper = AsciiUpper(letter);
  return upper >= 'A' && upper <= 'Z' ? upper - 'A' : -1;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }
bool IsHostSeparator(char c) { return c == kHostSeparator || c == '/'; }

// C: is where the program started, the other letters what the host gives
// them; SCANVET_DRIVES adds more or overrides them.
class DriveTable {
 public:
  DriveTable() {
    for (int i = 0; i < kDriveCount; ++i) m_folders[i] = DefaultDriveFolder(static_cast<char>('A' + i));
    m_folders[DriveIndex('C')] = HostCurrentDirectory();
    Parse(EnvironmentValue("SCANVET_DRIVES"));
  }

  std::array<std::string, kDriveCount> m_folders;

 private:
  // "D=/media/cdrom;E=/tmp": entries that are not a letter, "=" and a folder are ignored.
  void Parse(std::string_view text) {
    while (!text.empty()) {
      size_t end = text.find(';');
      std::string_view entry = text.substr(0, end);
      if (entry.size() > 2 && entry[1] == '=' && DriveIndex(entry[0]) >= 0)
        m_folders[DriveIndex(entry[0])] = HostFolder(entry.substr(2));
      if (end == std::string_view::npos) break;
      text.remove_prefix(end + 1);
    }
  }
};

DriveTable& Drives() {
  static DriveTable table;
  return table;
}

std::vector<std::string> SplitComponents(std::string_view path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (IsSeparator(c)) {
      if (!part.empty()) parts.push_back(std::move(part));
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(std::move(part));
  return parts;
}

// Appends `relative` to the host folder `base`, never climbing above `root`.
std::string Join(const std::string& root, const std::string& base, std::string_view relative) {
  std::vector<std::string> parts = SplitComponents(std::string_view(base).substr(root.size()));
  for (std::string& part : SplitComponents(relative)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(std::move(part));
  }
  return AppendComponents(root, parts);
}

// The drive whose folder holds `host` most closely (-1 if none), and that folder.
int DriveOfHostPath(const std::string& host, std::string& root) {
  int best = -1;
  for (int i = 0; i < kDriveCount; ++i) {
    const std::string& folder = Drives().m_folders[i];
    if (folder.empty() || !HostStartsWith(host, folder)) continue;
    bool inside = host.size() == folder.size() || IsHostSeparator(folder.back()) ||
                  IsHostSeparator(host[folder.size()]);
    if (inside && (best < 0 || folder.size() > root.size())) {
      best = i;
      root = folder;
    }
  }
  return best;
}

// `host` in drive form ("C:\" or "C:\util"); a folder outside every drive as it is.
std::string DrivePath(const std::string& host) {
  std::string root;
  int drive = DriveOfHostPath(host, root);
  if (drive < 0) return host;
  // A root that ends in its separator ("/", "E:\") keeps it for the rest.
  std::string rest = host.substr(IsHostSeparator(root.back()) ? root.size() - 1 : root.size());
  std::string text(1, static_cast<char>('A' + drive));
  text += ':';
  for (char c : rest) text += IsHostSeparator(c) ? '\\' : c;
  if (text.size() == 2) text += '\\';
  return text;
}

// A folder named by the environment (any path form) or `fallback`, in drive form.
std::string FolderFromEnvironment(const char* name, const std::string& fallback) {
  std::string value = EnvironmentValue(name);
  std::string host = value.empty() ? fallback : ResolvePath(value);
  return host.empty() ? host : DrivePath(host);
}

}  // namespace

std::string DriveFolder(char letter) {
  int index = DriveIndex(letter);
  return index < 0 ? std::string() : Drives().m_folders[index];
}

void SetDriveFolder(char letter, std::string_view hostFolder) {
  int index = DriveIndex(letter);
  if (index >= 0) Drives().m_folders[index] = HostFolder(hostFolder);
}

std::string ResolvePath(std::string_view path) {
  if (path.empty()) return std::string();  // names nothing, as on Windows
  if (IsHostPath(path)) return std::string(path);
  std::string current = HostCurrentDirectory();
  std::string currentRoot;
  if (DriveOfHostPath(current, currentRoot) < 0) currentRoot = HostRoot(current);
  if (path.size() >= 2 && path[1] == ':' && DriveIndex(path[0]) >= 0) {
    std::string root = DriveFolder(path[0]);
    if (root.empty()) return std::string();
    std::string_view rest = path.substr(2);
    // "D:name" is relative to D:'s current folder, which is the process's only
    // when D: is the current drive.
    bool relativeToCurrent = (rest.empty() || !IsSeparator(rest[0])) && root == currentRoot;
    return Join(root, relativeToCurrent ? current : root, rest);
  }
  if (IsSeparator(path[0])) return Join(currentRoot, currentRoot, path);
  return Join(currentRoot, current, path);
}

std::string ShownPath(std::string_view path) {
  const std::string host = ResolvePath(path);
  constexpr std::string_view kExtendedShare = "\\\\?\\UNC\\", kExtended = "\\\\?\\";
  if (host.starts_with(kExtendedShare)) return "\\\\" + host.substr(kExtendedShare.size());
  if (host.starts_with(kExtended)) return host.substr(kExtended.size());
  return host;
}

std::string JoinPath(std::string_view base, std::string_view name) {
  std::string joined(base);
  if (joined.empty() || !IsSeparator(joined.back())) joined += !base.empty() && base[0] == '/' ? '/' : '\\';
  joined += name;
  return joined;
}

std::string CurrentDirectory() { return DrivePath(HostCurrentDirectory()); }

char CurrentDrive() { return CurrentDirectory()[0]; }

std::string WindowsFolder() { return FolderFromEnvironment("SCANVET_WINDIR", ProgramFolder()); }

std::string SystemFolder() { return FolderFromEnvironment("SCANVET_SYSDIR", JoinPath(ProgramFolder(), "lib")); }

}  // namespace platform
