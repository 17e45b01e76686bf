#include "platform/os_version.h"

#include <sys/utsname.h>

#include <cstdio>

namespace platform {

OsVersion GetOsVersion() {
  OsVersion version;
  struct utsname host {};
  if (::uname(&host) != 0) return version;
  version.name = host.sysname;
  // "6.1.0-18-amd64": major, minor and the third number as the build.
  std::sscanf(host.release, "%u.%u.%u", &version.major, &version.minor, &version.build);
  return version;
}

}  // namespace platform
