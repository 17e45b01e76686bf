#include "utils/hostprobe/about_info.h"

#include <gtest/gtest.h>

namespace {

struct ReleaseCase {
  const char* release;
  const char* text;
};

class SystemTextTest : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(SystemTextTest, ShowsMajorMinorAndBuild) {
  EXPECT_EQ(hostprobe::SystemText(GetParam().release), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Releases, SystemTextTest,
                         ::testing::Values(ReleaseCase{"6.1.0-18-amd64", "Linux 6.1 (Build: 0)"},
                                           ReleaseCase{"6.18.44-test", "Linux 6.18 (Build: 44)"},
                                           ReleaseCase{"5.10", "Linux 5.10 (Build: 0)"},
                                           ReleaseCase{"7", "Linux 7.0 (Build: 0)"},
                                           ReleaseCase{"", "Linux 0.0 (Build: 0)"},
                                           ReleaseCase{"x.y", "Linux 0.0 (Build: 0)"},
                                           ReleaseCase{"99999999999.1.2", "Linux 0.0 (Build: 0)"}));

}  // namespace
