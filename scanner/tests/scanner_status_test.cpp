/*
 * Checks StatusToResult against a table of expected results for each value from 0 to 0xFFFF.
 */
#include "scanner/scanner_status.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(StatusToResultTest, MapsEveryStatus) {
  // A status without an entry is expected to give MR_OKAY, so a newly mapped one fails the loop
  // until it is added here.
  const std::map<ScannerStatus, MRESULT> results = {
      {1, MR_NO_SCANNER},      {2, MR_NO_SCANNER},      {3, MR_LOGIC_ERROR},
      {4, MR_NO_SCANNER},      {5, MR_NO_SCANNER},      {6, MR_SCANNER_IN_USE},
      {7, MR_LOGIC_ERROR},     {8, MR_LOGIC_ERROR},     {9, MR_LOGIC_ERROR},
      {10, MR_LOGIC_ERROR},    {11, MR_LOGIC_ERROR},    {12, MR_LOGIC_ERROR},
      {13, MR_LOGIC_ERROR},    {14, MR_SCANNER_FAILED}, {15, MR_FEEDER_JAMMED},
      {16, MR_SCANNER_FAILED}, {17, MR_SCANNER_FAILED}, {18, MR_LOGIC_ERROR},
      {19, MR_FEEDER_EMPTY},   {20, MR_SCANNER_FAILED}, {22, MR_LID_OPEN},
      {SCN_BAD_DATA, MR_SCAN_DATA_CORRUPTED},
  };
  // An int counter can pass 0xFFFF and end the loop; a 16-bit one would wrap to 0.
  for (int status = 0; status <= 0xFFFF; ++status) {
    const auto found = results.find(static_cast<ScannerStatus>(status));
    EXPECT_EQ(StatusToResult(static_cast<ScannerStatus>(status)),
              found == results.end() ? MR_OKAY : found->second)
        << status;
  }
}

}  // namespace
