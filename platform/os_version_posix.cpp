/*
 * Fills the version from uname; when that fails, the defaults and an empty name remain.
 */
#include "platform/os_version.h"

#include <sys/utsname.h>

namespace platform {

OsVersion GetOsVersion() {
  OsVersion version;
  struct utsname host {};
  if (::uname(&host) != 0) return version;
  version.name = host.sysname;
  ParseKernelRelease(host.release, version);
  return version;
}

}  // namespace platform
