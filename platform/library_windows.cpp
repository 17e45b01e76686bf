#include "platform/library.h"

#include <windows.h>

#include "platform/detail/wide_text.h"
#include "platform/paths.h"

namespace platform {
namespace {

std::string g_lastError;
unsigned g_lastErrorCode = 0;

void Fail(std::string_view name, unsigned code) {
  g_lastErrorCode = code;
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
      reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason = length > 0 ? Narrow(std::wstring_view(text, length)) : "error " + std::to_string(code);
  ::LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' '))
    reason.pop_back();
  g_lastError = "cannot load " + std::string(name) + ": " + reason;
}

}  // namespace

LibraryHandle LoadDynamicLibrary(std::string_view name) {
  // An empty name would be the program itself.
  if (name.empty()) {
    Fail(name, kLibraryNotFound);
    return nullptr;
  }
  // A path goes through the drive table; a bare name takes Windows' own
  // search, which starts in the program's folder.
  const bool isPath = name.find_first_of("\\/") != std::string_view::npos;
  const std::string file = isPath ? ResolvePath(name) : std::string(name);
  if (file.empty()) {  // on a drive that is not mapped
    Fail(name, kLibraryNotFound);
    return nullptr;
  }
  // No message box for a missing or broken library: the caller reports it.
  DWORD savedMode = 0;
  ::SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &savedMode);
  HMODULE library = ::LoadLibraryExW(Widen(file).c_str(), nullptr, 0);
  const DWORD error = ::GetLastError();
  ::SetThreadErrorMode(savedMode, nullptr);
  if (library == nullptr) Fail(name, error);
  return reinterpret_cast<LibraryHandle>(library);
}

void* FindSymbol(LibraryHandle library, const char* name) {
  if (library == nullptr) return nullptr;
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
}

void FreeDynamicLibrary(LibraryHandle library) {
  if (library) ::FreeLibrary(static_cast<HMODULE>(library));
}

std::string LastLibraryError() { return g_lastError; }

unsigned LastLibraryErrorCode() { return g_lastErrorCode; }

}  // namespace platform
