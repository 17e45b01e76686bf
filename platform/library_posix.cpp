#include "platform/library.h"

#include <dlfcn.h>

#include <algorithm>
#include <vector>

#include "platform/ascii.h"
#include "platform/file_system.h"
#include "platform/paths.h"

namespace platform {
namespace {

std::string g_lastError;
unsigned g_lastErrorCode = 0;

bool IsFile(const std::string& path) {
  FileStatus status;
  return GetFileStatus(path, status) && !status.isDirectory;
}

// The host path of `name`, or "" when it is in none of the folders searched.
std::string Locate(std::string_view name) {
  if (name.find_first_of("\\/") != std::string_view::npos) {
    std::string host = ResolvePath(name);
    return IsFile(host) ? host : std::string();
  }
  const std::string folders[] = {ProgramFolder(), SystemFolder(), WindowsFolder(), "."};
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;  // a folder on an unmapped drive
    std::string host = ResolvePath(folder) + "/" + std::string(name);
    if (IsFile(host)) return host;
  }
  return std::string();
}

LibraryHandle Open(const std::string& path) {
  LibraryHandle handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = ::dlerror();
    g_lastError = error ? error : "cannot load " + path;
    g_lastErrorCode = kLibraryNotLoadable;
  }
  return handle;
}

// The name itself, then, for a missing ".dll", the same name with ".so".
std::vector<std::string> Candidates(std::string_view name) {
  std::vector<std::string> names = {std::string(name)};
  if (EndsWithIgnoreCase(name, ".dll")) names.push_back(std::string(name.substr(0, name.size() - 4)) + ".so");
  return names;
}

}  // namespace

LibraryHandle LoadDynamicLibrary(std::string_view name) {
  for (const std::string& candidate : Candidates(name)) {
    std::string path = Locate(candidate);
    if (!path.empty()) return Open(path);
  }
  // Last, the host's own search (bare names only, as the host resolves them;
  // the host takes an empty name for the program itself).
  for (const std::string& candidate : Candidates(name)) {
    if (candidate.empty() || candidate.find_first_of("\\/") != std::string::npos) continue;
    if (LibraryHandle handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
  }
  g_lastError = "cannot find " + std::string(name);
  g_lastErrorCode = kLibraryNotFound;
  return nullptr;
}

void* FindSymbol(LibraryHandle library, const char* name) {
  return library ? ::dlsym(library, name) : nullptr;
}

void FreeDynamicLibrary(LibraryHandle library) {
  if (library) ::dlclose(library);
}

std::string LastLibraryError() { return g_lastError; }

unsigned LastLibraryErrorCode() { return g_lastErrorCode; }

}  // namespace platform
