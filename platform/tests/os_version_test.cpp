#include "platform/os_version.h"

#include <gtest/gtest.h>

namespace {

// Programs written for Windows NT run here; the shown name is the host's.
TEST(OsVersion, LinuxReportsTheNtPlatformWithItsKernelVersion) {
  platform::OsVersion version = platform::GetOsVersion();
  EXPECT_EQ(version.platform, platform::OsPlatform::WindowsNT);
  EXPECT_EQ(version.name, "Linux");
  EXPECT_GE(version.major, 2u);
}

}  // namespace
