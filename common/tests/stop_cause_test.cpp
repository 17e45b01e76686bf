/*
 * Pins the one-line text StopCause builds from a code, a file and a key: an empty file or key
 * drops out with its colon, and the number closes the line.
 */
#include "common/stop_cause.h"

#include <gtest/gtest.h>

TEST(StopCause, NamesFileAndKeyWhenTheRecordHasThem) {
  EXPECT_EQ(StopCause(MR_FILE_NOT_FOUND, "C:\\util\\testy.alf", ""),
            "C:\\util\\testy.alf: Sorry, the file could not be found (104)");
  EXPECT_EQ(StopCause(MR_PARAM_OUT_OF_RANGE, "C:\\util\\mtf.cfg", "numareas"),
            "C:\\util\\mtf.cfg: numareas: MR_PARAM_OUT_OF_RANGE (702)");
  EXPECT_EQ(StopCause(MR_LID_OPEN, "", ""), "Please close the lid on the scanner and try again (305)");
  EXPECT_EQ(StopCause(99, "", "dll_name"), "dll_name: Unknown MRESULT (99)");
}
