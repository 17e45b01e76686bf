/*
 * Pins down what ScanvetResString returns and writes. A parameterised test compares the text of
 * each id in a table, and two plain tests cover buffers that are too short and ids that have no
 * string.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "resources/scanvet_res.h"

namespace {

struct StringCase {
  int id;
  const char* text;
};

class ResourceString : public testing::TestWithParam<StringCase> {};

// The 'x' fill leaves no zero byte in the buffer beforehand, so a terminator that the call failed
// to write can't be hidden by one already there. The returned length leaves the terminator out, as
// strlen does.
TEST_P(ResourceString, IsTheTextByteForByte) {
  const StringCase& c = GetParam();
  char text[512];
  std::memset(text, 'x', sizeof text);
  const int length = ScanvetResString(c.id, text, sizeof text);
  EXPECT_EQ(length, static_cast<int>(std::strlen(c.text)));
  EXPECT_STREQ(text, c.text);
}

// The lambda names each case after its id, and googletest needs those names to be unique, so an id
// may stand in the table only once.
INSTANTIATE_TEST_SUITE_P(
    Table, ResourceString,
    testing::Values(
        StringCase{100, "&About scanvet..."},
        StringCase{101, "Before beginning the diagnostics test, \nplease locate the 'test image' in the \n"
                        "CD-ROM packaging."},
        StringCase{102, "The test image looks like this:"},
        StringCase{103, "Place the color test image on the scanner glass. Make \nsure the paper is image-side down and "
                        "straight against \nthe scanner edge. The top corner of the paper should \nbe squarely in "
                        "the top right corner of the scanner bed."},
        StringCase{104, "&Continue"},
        StringCase{105, "&Start"},
        StringCase{107, "Make sure the test target is straight against the \nscanner edge. \nThe top corner of the "
                        "image should be squarely \nin the top corner of the scanner bed."},
        StringCase{108, "The test image is not found !"},
        StringCase{109, "One or more of the scanner tests have failed. \nPlease make sure the test image is in good "
                        "\ncondition, replace the image on the scanner \nglass and rerun the scanner test."},
        StringCase{110, "ZQ Scanner Diagnostics Test complete. \nThe scanner successfully passed all tests."},
        StringCase{111, "MTF test failed"},
        StringCase{112, "MTF test completed successfully"},
        StringCase{113, "COLOR test failed"},
        StringCase{114, "COLOR test completed successfully"},
        StringCase{115, "Test image found"},
        StringCase{116, "Correct position of the test image :"},
        StringCase{117, "Scanning..."},
        StringCase{118, "Scanning completed successfully"},
        StringCase{119, "Looking for the test image..."},
        StringCase{120, "Performing MTF test..."},
        StringCase{121, "Performing COLOR test..."},
        StringCase{122, "ZQ Scanner Diagnostics"},
        StringCase{123, "&Done"},
        StringCase{125, "Sorry, could not find required library.\n(Please, reinstall scanning software.)"}),
    [](const testing::TestParamInfo<StringCase>& info) { return std::to_string(info.param.id); });

TEST(ResourceStrings, ShortBuffersGetTheStartAndTheFullLength) {
  char text[6];
  std::memset(text, 'x', sizeof text);
  // "&Continue" has 9 characters. Six bytes hold the first five and the terminator, yet the result
  // is still the full 9, which is how a caller can notice the cut.
  EXPECT_EQ(ScanvetResString(104, text, 6), 9);
  EXPECT_STREQ(text, "&Cont");
  // One byte has room for the terminator alone.
  EXPECT_EQ(ScanvetResString(104, text, 1), 9);
  EXPECT_STREQ(text, "");
  // A null buffer of size 0 asks for the length only; the text then needs that length plus one
  // byte.
  EXPECT_EQ(ScanvetResString(104, nullptr, 0), 9);
  // Exactly the text and its end fit.
  char exact[10];
  EXPECT_EQ(ScanvetResString(104, exact, 10), 9);
  EXPECT_STREQ(exact, "&Continue");
}

TEST(ResourceStrings, MissingIdsAreReportedAndTheBufferLeftAlone) {
  // 106 and 124 are gaps inside the table above, while 99 and 126 lie just beyond its two ends.
  for (int id : {-1, 0, 99, 106, 124, 126, 179}) {
    char text[4] = "abc";
    EXPECT_EQ(ScanvetResString(id, text, sizeof text), -1) << id;
    EXPECT_STREQ(text, "abc") << id;
  }
}

}  // namespace
