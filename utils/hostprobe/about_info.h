#pragma once

#include <string>
#include <string_view>

// What the About box shows: the program's version values and the system it
// runs on.
namespace hostprobe {

struct VersionInfo {
  const char* productName;
  const char* companyName;
  const char* fileDescription;
  const char* productVersion;
  const char* legalCopyright;
  const char* legalTrademarks;
};

const VersionInfo& ProgramVersion();

// "Linux 6.1 (Build: 27)" from a kernel release such as "6.1.27-amd64";
// numbers missing from the release show as 0.
std::string SystemText(std::string_view kernelRelease);

}  // namespace hostprobe
