#include "platform/paths.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/ascii.h"
#include "platform/detail/host_paths.h"

// Without 64-bit offsets, readdir fails on ordinary folders of large file
// systems on the 32-bit target, and every case-insensitive lookup finds nothing.
static_assert(sizeof(off_t) == 8, "build with -D_FILE_OFFSET_BITS=64");

namespace platform {
namespace {

bool Exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

std::string Child(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// The entry of `folder` that equals `name` ignoring case, or `name` itself.
std::string MatchComponent(const std::string& folder, const std::string& name) {
  if (Exists(Child(folder, name))) return name;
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

}  // namespace

const char kHostSeparator = '/';

std::string HostCurrentDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string("/");
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// Z: is the host root, so that every host path has a drive form.
std::string DefaultDriveFolder(char letter) { return letter == 'Z' ? "/" : ""; }

std::string HostFolder(std::string_view folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  return std::string(folder);
}

bool IsHostPath(std::string_view path) { return path[0] == '/'; }

// The table's drives are the only drives here.
std::string TypedPath(std::string_view path) { return std::string(path); }

std::string HostRoot(const std::string&) { return "/"; }

bool HostStartsWith(const std::string& host, const std::string& folder) {
  return host.compare(0, folder.size(), folder) == 0;
}

// Names that exist in no case keep the case given, and so do the names below them.
std::string AppendComponents(std::string root, const std::vector<std::string>& parts) {
  std::string host = std::move(root);
  bool parentExists = true;
  for (const std::string& part : parts) {
    host = Child(host, parentExists ? MatchComponent(host, part) : part);
    parentExists = parentExists && Exists(host);
  }
  return host;
}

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

}  // namespace platform
