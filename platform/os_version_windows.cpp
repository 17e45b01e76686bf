/*
 * Looks up the version call in ntdll at run time and copies its answer into OsVersion; if the
 * lookup or the call fails, the result is "Windows" with the default platform and zeros.
 */
#include "platform/os_version.h"

#include <windows.h>

namespace platform {

// RtlGetVersion, since GetVersionEx reports the version a program's manifest
// names rather than the system's own.
OsVersion GetOsVersion() {
  OsVersion version;
  version.name = "Windows";
  using RtlGetVersionCall = LONG(WINAPI*)(OSVERSIONINFOW*);
  // ntdll is loaded in every Windows process, and this handle adds no reference, so there is
  // nothing to free.
  HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  auto call = ntdll ? reinterpret_cast<RtlGetVersionCall>(
                          reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlGetVersion")))
                    : nullptr;
  OSVERSIONINFOW info{};
  // The call requires the structure's size to be set beforehand.
  info.dwOSVersionInfoSize = sizeof info;
  if (call == nullptr || call(&info) != 0) return version;
  version.platform = info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS ? OsPlatform::Windows9x
                     : info.dwPlatformId == VER_PLATFORM_WIN32s      ? OsPlatform::Win32s
                                                                     : OsPlatform::WindowsNT;
  version.major = info.dwMajorVersion;
  version.minor = info.dwMinorVersion;
  version.build = info.dwBuildNumber;
  return version;
}

}  // namespace platform
