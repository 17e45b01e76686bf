/*
 * Fills a version by hand and checks the exact system line, so the running machine plays no part.
 */
#include "utils/hostprobe/about_info.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemText, ShowsNameMajorMinorAndBuild) {
  platform::OsVersion version;
  version.name = "Linux";
  version.major = 6;
  version.minor = 18;
  version.build = 44;
  EXPECT_EQ(hostprobe::SystemText(version), "Linux 6.18 (Build: 44)");
}

}  // namespace
