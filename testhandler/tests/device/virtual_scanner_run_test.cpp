// Whole runs against the virtual scanner, loaded by name as the program
// loads it. The check-out holds for the whole process, so each device
// profile runs in a process of its own, with ZQSCAN_PROFILE set by CTest.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "testhandler/tests/handler_fixture.h"

namespace {

class VirtualScannerRun : public HandlerFixture {
 protected:
  void SetUp() override {
    HandlerFixture::SetUp();
    InstallPlugin("reports_pixels", "pixels.dll");
    WriteScript("top.txt", "Top_High_Res",
                "Reset\nSetScanWindow 0 0 1 0.5\nSetResolution 100\nSetType rgb 8\nScanToMemory\n");
    WriteTestFile("pixels.cfg", "pixels.dll",
                  "numareas=1\n[TEST_AREA_1]\nelement=scanner_bed\narea=0.5 0.1 0.1 0.1\n");
    ASSERT_EQ(ReadConfig("scan top.txt\ntest pixels.cfg\n"), MR_OKAY);
  }

  StatusSink m_sink;
};

// A scanner that cannot scan stops the run at its scan item, with the code of
// the script's scan line.
TEST_F(VirtualScannerRun, ScannerFaultStopsTheRun) {
  const std::map<std::string, MRESULT> expected = {
      {"absent", MR_NO_SCANNER}, {"busy", MR_SCANNER_IN_USE}, {"lid-open", MR_LID_OPEN}};
  const char* profile = std::getenv("ZQSCAN_PROFILE");
  auto found = expected.find(profile ? profile : "");
  if (found == expected.end()) GTEST_SKIP() << "needs ZQSCAN_PROFILE absent, busy or lid-open";
  EXPECT_EQ(m_handler.Run("All", m_sink, m_errors), found->second);
  // The record sums up the stop; no file or key is concerned.
  EXPECT_EQ(m_errors.code, found->second);
  EXPECT_EQ(m_errors.codeCount, 1);
  EXPECT_EQ(m_errors.codes[0], found->second);
  EXPECT_STREQ(m_errors.file, "");
  EXPECT_STREQ(m_errors.key, "");
  EXPECT_EQ(m_handler.Areas().Count(), 0);
}

}  // namespace
