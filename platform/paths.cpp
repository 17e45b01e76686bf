#include "platform/paths.h"

#include "platform/ascii.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <vector>

// Without 64-bit offsets, readdir fails on ordinary folders of large file
// systems on the 32-bit target, and every case-insensitive lookup finds nothing.
static_assert(sizeof(off_t) == 8, "build with -D_FILE_OFFSET_BITS=64");

namespace platform {
namespace {

constexpr int kDriveCount = 26;

int DriveIndex(char letter) {
  char upper = AsciiUpper(letter);
  return upper >= 'A' && upper <= 'Z' ? upper - 'A' : -1;
}

std::string HostCurrentDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string("/");
}

std::string WithoutTrailingSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// C: is where the program started, Z: the host root; SCANVET_DRIVES adds more.
class DriveTable {
 public:
  DriveTable() {
    m_folders[DriveIndex('C')] = HostCurrentDirectory();
    m_folders[DriveIndex('Z')] = "/";
    if (const char* drives = std::getenv("SCANVET_DRIVES")) Parse(drives);
  }

  std::array<std::string, kDriveCount> m_folders;

 private:
  // "D=/media/cdrom;E=/tmp": entries that are not a letter, "=" and a folder are ignored.
  void Parse(std::string_view text) {
    while (!text.empty()) {
      size_t end = text.find(';');
      std::string_view entry = text.substr(0, end);
      if (entry.size() > 2 && entry[1] == '=' && DriveIndex(entry[0]) >= 0)
        m_folders[DriveIndex(entry[0])] = WithoutTrailingSlash(std::string(entry.substr(2)));
      if (end == std::string_view::npos) break;
      text.remove_prefix(end + 1);
    }
  }
};

DriveTable& Drives() {
  static DriveTable table;
  return table;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool Exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// The entry of `folder` that equals `name` ignoring case, or `name` itself.
std::string MatchComponent(const std::string& folder, const std::string& name) {
  std::string candidate = folder == "/" ? "/" + name : folder + "/" + name;
  if (Exists(candidate)) return name;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return name;
  std::string found = name;
  while (dirent* entry = ::readdir(dir)) {
    if (EqualsIgnoreCase(entry->d_name, name)) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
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
  std::vector<std::string> parts = SplitComponents(base.substr(root.size()));
  for (std::string& part : SplitComponents(relative)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(std::move(part));
  }
  std::string host = root;
  bool parentExists = true;
  for (const std::string& part : parts) {
    std::string name = parentExists ? MatchComponent(host, part) : part;
    host = host == "/" ? "/" + name : host + "/" + name;
    parentExists = parentExists && Exists(host);
  }
  return host;
}

// The drive whose folder holds `host` most closely (-1 if none), and that folder.
int DriveOfHostPath(const std::string& host, std::string& root) {
  int best = -1;
  for (int i = 0; i < kDriveCount; ++i) {
    const std::string& folder = Drives().m_folders[i];
    if (folder.empty()) continue;
    bool inside = folder == "/" || host == folder ||
                  (host.compare(0, folder.size(), folder) == 0 && host[folder.size()] == '/');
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
  std::string rest = host.substr(root == "/" ? 0 : root.size());
  std::string text(1, static_cast<char>('A' + drive));
  text += ':';
  for (char c : rest) text += c == '/' ? '\\' : c;
  if (text.size() == 2) text += '\\';
  return text;
}

// A folder named by the environment (any path form) or `fallback`, in drive form.
std::string FolderFromEnvironment(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  std::string host = value && *value ? ResolvePath(value) : fallback;
  return host.empty() ? host : DrivePath(host);
}

}  // namespace

std::string DriveFolder(char letter) {
  int index = DriveIndex(letter);
  return index < 0 ? std::string() : Drives().m_folders[index];
}

void SetDriveFolder(char letter, std::string_view hostFolder) {
  int index = DriveIndex(letter);
  if (index >= 0) Drives().m_folders[index] = WithoutTrailingSlash(std::string(hostFolder));
}

std::string ResolvePath(std::string_view path) {
  if (path.empty()) return std::string();  // names nothing, as on Windows
  if (path[0] == '/') return std::string(path);
  std::string current = HostCurrentDirectory();
  std::string currentRoot;
  DriveOfHostPath(current, currentRoot);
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

std::string JoinPath(std::string_view base, std::string_view name) {
  std::string joined(base);
  if (joined.empty() || !IsSeparator(joined.back())) joined += !base.empty() && base[0] == '/' ? '/' : '\\';
  joined += name;
  return joined;
}

std::string CurrentDirectory() { return DrivePath(HostCurrentDirectory()); }

char CurrentDrive() { return CurrentDirectory()[0]; }

bool ChangeDirectory(std::string_view path) {
  std::string host = ResolvePath(path);
  return !host.empty() && ::chdir(host.c_str()) == 0;
}

bool DirectoryExists(std::string_view path) {
  std::string host = ResolvePath(path);
  struct stat info;
  return !host.empty() && ::stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CreateDirectory(std::string_view path) {
  std::string host = ResolvePath(path);
  return !host.empty() && ::mkdir(host.c_str(), 0777) == 0;
}

std::string ProgramFolder() {
  char buffer[PATH_MAX];
  ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return HostCurrentDirectory();
  std::string program(buffer, static_cast<size_t>(length));
  size_t slash = program.rfind('/');
  return slash == 0 ? std::string("/") : program.substr(0, slash);
}

std::string WindowsFolder() { return FolderFromEnvironment("SCANVET_WINDIR", ProgramFolder()); }

std::string SystemFolder() {
  return FolderFromEnvironment("SCANVET_SYSDIR", ProgramFolder() + "/lib");
}

}  // namespace platform
