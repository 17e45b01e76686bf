#pragma once

#include <string>
#include <string_view>

// Which system the program runs on, as Windows reports it (named "Windows").
// Linux and other hosts report the NT platform with the host kernel's version.
namespace platform {

enum class OsPlatform { Win32s, Windows9x, WindowsNT };

struct OsVersion {
  OsPlatform platform = OsPlatform::WindowsNT;
  unsigned major = 0;
  unsigned minor = 0;
  unsigned build = 0;
  std::string name;  // shown where the system is named: "Linux" on Linux
};

OsVersion GetOsVersion();

// The numbers of a kernel release "major.minor.build...": each part ends at
// its first character that is no digit; a missing or unreadable part is 0.
void ParseKernelRelease(std::string_view release, OsVersion& version);

}  // namespace platform
