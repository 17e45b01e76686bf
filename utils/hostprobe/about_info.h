#pragma once

#include <string>

#include "platform/os_version.h"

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

// "Linux 6.1 (Build: 27)": the system the program runs on.
std::string SystemText(const platform::OsVersion& version);

}  // namespace hostprobe
