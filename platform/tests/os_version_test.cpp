#include "platform/os_version.h"

#include <gtest/gtest.h>

namespace {

#ifdef _WIN32
// The numbers are whatever this Windows (or Wine's prefix) says; any that
// runs the program is NT 6 or later.
TEST(OsVersion, WindowsReportsItsOwnNumbers) {
  platform::OsVersion version = platform::GetOsVersion();
  EXPECT_EQ(version.platform, platform::OsPlatform::WindowsNT);
  EXPECT_EQ(version.name, "Windows");
  EXPECT_GE(version.major, 6u);
  EXPECT_GT(version.build, 0u);
}
#else
// Programs written for Windows NT run here; the shown name is the host's.
TEST(OsVersion, LinuxReportsTheNtPlatformWithItsKernelVersion) {
  platform::OsVersion version = platform::GetOsVersion();
  EXPECT_EQ(version.platform, platform::OsPlatform::WindowsNT);
  EXPECT_EQ(version.name, "Linux");
  EXPECT_GE(version.major, 2u);
}
#endif

struct ReleaseCase {
  const char* release;
  unsigned major, minor, build;
};

class KernelRelease : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(KernelRelease, MajorMinorAndBuild) {
  platform::OsVersion version;
  platform::ParseKernelRelease(GetParam().release, version);
  EXPECT_EQ(version.major, GetParam().major);
  EXPECT_EQ(version.minor, GetParam().minor);
  EXPECT_EQ(version.build, GetParam().build);
}

INSTANTIATE_TEST_SUITE_P(Releases, KernelRelease,
                         ::testing::Values(ReleaseCase{"6.1.0-18-amd64", 6, 1, 0},
                                           ReleaseCase{"6.18.44-test", 6, 18, 44},
                                           ReleaseCase{"5.10", 5, 10, 0},
                                           ReleaseCase{"7", 7, 0, 0},
                                           ReleaseCase{"", 0, 0, 0},
                                           ReleaseCase{"x.y", 0, 0, 0},
                                           // Out of range: no wrapped number.
                                           ReleaseCase{"99999999999.1.2", 0, 0, 0}));

}  // namespace
