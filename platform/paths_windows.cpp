#include "platform/paths.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "platform/ascii.h"
#include "platform/detail/host_paths.h"
#include "platform/detail/wide_text.h"

#undef CreateDirectory

namespace platform {
namespace {

bool IsDriveRoot(std::string_view folder) { return folder.size() == 3 && folder[1] == ':' && folder[2] == '\\'; }

}  // namespace

const char kHostSeparator = '\\';

std::string HostCurrentDirectory() {
  std::wstring buffer(MAX_PATH, L'\0');
  DWORD length = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
  if (length >= buffer.size()) {
    buffer.resize(length);
    length = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
  }
  if (length == 0 || length >= buffer.size()) return "\\";
  buffer.resize(length);
  return Narrow(buffer);
}

// The process's environment in UTF-16 is the one that holds every name.
std::string EnvironmentValue(const char* name) {
  const wchar_t* value = ::_wgetenv(Widen(name).c_str());
  return value ? Narrow(value) : std::string();
}

// Every letter the system has is that drive, so paths outside the
// installation folder mean what they say.
std::string DefaultDriveFolder(char letter) {
  bool present = (::GetLogicalDrives() >> (letter - 'A')) & 1;
  return present ? std::string{letter, ':', '\\'} : std::string();
}

std::string HostFolder(std::string_view folder) {
  std::string host(folder);
  for (char& c : host)
    if (c == '/') c = '\\';
  while (host.size() > 1 && host.back() == '\\' && !IsDriveRoot(host)) host.pop_back();
  // "E:" alone would be E:'s current folder, which the table has no notion of.
  if (host.size() == 2 && host[1] == ':') host += '\\';
  return host;
}

// "/work/x" is root-relative on the current drive, "\\server\share" a network path.
bool IsHostPath(std::string_view path) {
  return path[0] == '/' || (path.size() >= 2 && path[0] == '\\' && path[1] == '\\');
}

// "X:\" for a drive, "\\server\share" for a network folder.
std::string HostRoot(const std::string& host) {
  if (host.size() >= 2 && host[1] == ':') return host.substr(0, 2) + '\\';
  if (host.size() < 2 || host[0] != '\\' || host[1] != '\\') return "\\";
  size_t server = host.find('\\', 2);
  size_t share = server == std::string::npos ? server : host.find('\\', server + 1);
  return host.substr(0, share);
}

bool HostStartsWith(const std::string& host, const std::string& folder) {
  return host.size() >= folder.size() && EqualsIgnoreCase(std::string_view(host).substr(0, folder.size()), folder);
}

std::string TypedPath(std::string_view path) {
  if (path.size() < 2 || path[1] != ':' || AsciiLower(path[0]) < 'a' || AsciiLower(path[0]) > 'z')
    return std::string(path);
  const std::wstring wide = Widen(path);
  std::wstring full(::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr), L'\0');
  const DWORD length =
      full.empty() ? 0 : ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length == 0 || length >= full.size()) return std::string(path);
  full.resize(length);
  // The extended form is a host path to the table: its C: is the real one.
  return Narrow(LR"(\\?\)" + full);
}

// Windows matches names in any case itself.
std::string AppendComponents(std::string root, const std::vector<std::string>& parts) {
  std::string host = std::move(root);
  for (const std::string& part : parts) {
    if (host.empty() || host.back() != '\\') host += '\\';
    host += part;
  }
  return host;
}

bool ChangeDirectory(std::string_view path) {
  std::string host = ResolvePath(path);
  return !host.empty() && ::SetCurrentDirectoryW(Widen(host).c_str());
}

bool DirectoryExists(std::string_view path) {
  std::string host = ResolvePath(path);
  if (host.empty()) return false;
  DWORD attributes = ::GetFileAttributesW(Widen(host).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateDirectory(std::string_view path) {
  std::string host = ResolvePath(path);
  return !host.empty() && ::CreateDirectoryW(Widen(host).c_str(), nullptr);
}

std::string ProgramFolder() {
  std::wstring program(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = ::GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
    if (length == 0) return HostCurrentDirectory();
    if (length < program.size()) {
      program.resize(length);
      break;
    }
    program.resize(program.size() * 2);
  }
  std::string folder = Narrow(program);
  folder.erase(std::min(folder.find_last_of('\\'), folder.size()));
  return HostFolder(folder);
}

}  // namespace platform
