#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/analysis/image_analysis.h"

namespace {

EdgeSearch Search(int16_t width, int16_t height, char axis, float nominal,
                  char polarity = ' ', int16_t start = 0) {
  EdgeSearch search{};
  search.start = start;
  search.width = width;
  search.height = height;
  search.axis = axis;
  search.nominal = nominal;
  search.threshold = 50;
  search.polarity = polarity;
  search.xResolution = 1.0f;
  search.yResolution = 1.0f;
  return search;
}

// ---- FindEdge on one row --------------------------------------------------

struct RowCase {
  const char* name;
  std::vector<uint16_t> row;
  float nominal;
  char polarity;
  int16_t start;
  MRESULT code;
  float result;  // when code is MR_OKAY
  const char* direction;
};

class FindEdgeRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(FindEdgeRow, FindsTheFirstCountingEdge) {
  const RowCase& c = GetParam();
  const auto width = static_cast<int16_t>(c.row.size());
  char direction[2] = {'?', '?'};
  float result = 99.0f;
  EXPECT_EQ(FindEdge(Search(width, 1, 'X', c.nominal, c.polarity, c.start), c.row.data(),
                     direction, &result),
            c.code);
  if (c.code == MR_OKAY) {
    EXPECT_FLOAT_EQ(result, c.result);
    EXPECT_EQ(std::string(direction, 2), std::string(c.direction, 2));
  } else {
    EXPECT_EQ(result, 99.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindEdgeRow,
    ::testing::Values(
        // Between pixels 1 and 2, halfway: K = 2, f = 0.5.
        RowCase{"Forwards", {0, 0, 100, 100}, 0.0f, ' ', 0, MR_OKAY, 1.5f, "r"},
        // From pixel 3 leftwards: falling at k = 2, K = 3, position 2.5, 1 - 2.5.
        RowCase{"Backwards", {0, 0, 100, 100}, -1.0f, ' ', 0, MR_OKAY, -1.5f, "f"},
        RowCase{"RisingOnly", {0, 0, 100, 100}, 0.0f, 'U', 0, MR_OKAY, 1.5f, "r"},
        RowCase{"FallingOnlyFindsNone", {0, 0, 100, 100}, 0.0f, 'D', 0, MR_EDGE_NOT_FOUND, 0, ""},
        // The rising edge is passed over; the falling one at k = 3 counts.
        RowCase{"FallingOnlySkipsRising", {0, 100, 100, 0}, 0.0f, 'D', 0, MR_OKAY, 2.5f, "f"},
        // Forwards the nominal is subtracted.
        RowCase{"NominalSubtracted", {0, 0, 100, 100}, 0.5f, ' ', 0, MR_OKAY, 1.0f, "r"},
        // Reaching the threshold exactly is a rising edge with f = 0.
        RowCase{"ThresholdReached", {0, 50}, 0.0f, ' ', 0, MR_OKAY, 1.0f, "r"},
        // Staying at the threshold is above it: 50 to 49 falls, f = 1.
        RowCase{"ThresholdLeft", {50, 49}, 0.0f, ' ', 0, MR_OKAY, 0.0f, "f"},
        // The start skips the first edge: k counts from the start pixel.
        RowCase{"StartSkips", {0, 100, 0, 0, 100}, 0.0f, 'U', 2, MR_OKAY, 1.5f, "r"},
        // Backwards the start bounds the walk: columns 4 down to 2 hold no edge.
        RowCase{"StartBoundsBackwards", {100, 0, 0, 0, 0}, -1.0f, ' ', 2, MR_EDGE_NOT_FOUND, 0,
                ""},
        RowCase{"Flat", {100, 100, 100}, 0.0f, ' ', 0, MR_EDGE_NOT_FOUND, 0, ""},
        RowCase{"NegativeStart", {0, 0, 100, 100}, 0.0f, ' ', -1, MR_EDGE_NOT_FOUND, 0, ""},
        RowCase{"OnePixel", {0}, 0.0f, ' ', 0, MR_EDGE_NOT_FOUND, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- FindEdge on areas ----------------------------------------------------

TEST(FindEdge, AveragesTheLinesAndDividesByTheResolution) {
  // Row 0 crosses at 1.5, row 1 at 2 - f.
  const uint16_t pixels[] = {0, 0, 100, 100,  //
                             0, 0, 60, 100};
  EdgeSearch search = Search(4, 2, 'X', 0.0f);
  search.xResolution = 2.0f;
  search.yResolution = 100.0f;  // not used along rows
  char direction[2];
  float result = 0.0f;
  // Row 1: 0 -> 60 rises, f = (60 - 50) / 60.
  const double row1 = 2.0 - 10.0 / 60.0;
  ASSERT_EQ(FindEdge(search, pixels, direction, &result), MR_OKAY);
  EXPECT_FLOAT_EQ(result, static_cast<float>((1.5 + row1) / 2 / 2.0));
}

TEST(FindEdge, SearchesColumnsDownAndUp) {
  // Each column reads 0 0 100 100 from top to bottom; three columns.
  const uint16_t pixels[] = {0,   0,   0,    //
                             0,   0,   0,    //
                             100, 100, 100,  //
                             100, 100, 100};
  EdgeSearch search = Search(3, 4, 'Y', 0.0f);
  search.xResolution = 100.0f;  // not used along columns
  search.yResolution = 0.5f;
  char direction[2];
  float result = 0.0f;
  ASSERT_EQ(FindEdge(search, pixels, direction, &result), MR_OKAY);
  EXPECT_FLOAT_EQ(result, 3.0f);  // 1.5 pixels at half a pixel per inch
  EXPECT_EQ(direction[0], 'r');

  search.nominal = -1.0f;  // from the bottom row upwards the edge falls at 2.5
  ASSERT_EQ(FindEdge(search, pixels, direction, &result), MR_OKAY);
  EXPECT_FLOAT_EQ(result, 1.0f - 5.0f);
  EXPECT_EQ(direction[0], 'f');
}

TEST(FindEdge, LinesWithoutAnEdgeCountForNothing) {
  const uint16_t pixels[] = {0, 0, 100, 100,  //
                             0, 0, 0, 0};
  char direction[2];
  float result = 0.0f;
  ASSERT_EQ(FindEdge(Search(4, 2, 'X', 0.0f), pixels, direction, &result), MR_OKAY);
  EXPECT_FLOAT_EQ(result, 1.5f);
}

TEST(FindEdge, MixedDirectionsStopAtOnce) {
  const uint16_t pixels[] = {0, 0, 100, 100,  //
                             100, 100, 0, 0};
  char direction[2] = {};
  float result = 7.0f;
  EXPECT_EQ(FindEdge(Search(4, 2, 'X', 0.0f), pixels, direction, &result), MR_BAD_EDGE_DIRECTION);
  EXPECT_EQ(result, 7.0f);
  EXPECT_STREQ(direction, "r");  // the first line's direction stays
}

TEST(FindEdge, MissingPointersTouchNothing) {
  const uint16_t pixels[] = {0, 0, 100, 100};
  char direction[2] = {'?', '?'};
  float result = 7.0f;
  const EdgeSearch search = Search(4, 1, 'X', 0.0f);
  EXPECT_EQ(FindEdge(search, nullptr, direction, &result), MR_NULL_PARAMETER);
  EXPECT_EQ(FindEdge(search, pixels, nullptr, &result), MR_NULL_PARAMETER);
  EXPECT_EQ(FindEdge(search, pixels, direction, nullptr), MR_NULL_PARAMETER);
  EXPECT_EQ(result, 7.0f);
  EXPECT_EQ(direction[0], '?');
}

TEST(FindEdge, NegativeSizesSearchNothing) {
  const uint16_t pixels[] = {0, 0, 100, 100};
  char direction[2];
  float result = 7.0f;
  EXPECT_EQ(FindEdge(Search(-4, 1, 'X', 0.0f), pixels, direction, &result), MR_EDGE_NOT_FOUND);
  EXPECT_EQ(FindEdge(Search(4, -1, 'Y', -1.0f), pixels, direction, &result), MR_EDGE_NOT_FOUND);
  EXPECT_EQ(result, 7.0f);
}

// ---- CheckDirt -------------------------------------------------------------

DirtSearch Dirt(int16_t start, int16_t end, int16_t narrow, int16_t mid, int16_t wide,
                int16_t threshold) {
  DirtSearch search{};
  search.start = start;
  search.end = end;
  search.narrowWidth = narrow;
  search.midWidth = mid;
  search.wideWidth = wide;
  search.narrowThreshold = threshold;
  search.midThreshold = threshold;
  search.wideThreshold = threshold;
  return search;
}

TEST(CheckDirt, FindsADipInEachPassThatReachesIt) {
  std::vector<int16_t> profile(32, 100);
  profile[10] = profile[11] = 40;
  DirtResult result{};
  ASSERT_EQ(CheckDirt(Dirt(0, 32, 2, 4, 8, 20), profile.data(), &result), MR_OKAY);
  // Narrow, blocks of 2 from l = 8: 100 40 100 100, so |m1 - m3| = 60 at 8.
  EXPECT_EQ(result.pass[0].firstPosition, 8);
  EXPECT_EQ(result.pass[0].firstValue, 60);
  EXPECT_EQ(result.pass[0].maxValue, 60);
  EXPECT_EQ(result.pass[0].maxPosition, 8);
  // Mid, blocks of 4 from l = 0: 100 100 70 100, so |m0 - m2| = 30 at 0.
  EXPECT_EQ(result.pass[1].firstPosition, 0);
  EXPECT_EQ(result.pass[1].firstValue, 30);
  EXPECT_EQ(result.pass[1].maxValue, 30);
  EXPECT_EQ(result.pass[1].maxPosition, 0);
  // Wide: 32 - 4 x 8 is not above the start, so the pass does nothing.
  EXPECT_EQ(result.pass[2].maxValue, 0);
  EXPECT_EQ(result.pass[2].firstValue, 0);
}

TEST(CheckDirt, AFirstHitAtPositionZeroIsReplacedByTheNext) {
  std::vector<int16_t> profile(16, 100);
  profile[0] = 0;   // hit at l = 0: |0 - 100| = 100
  profile[9] = 70;  // hit at l = 8: |70 - 100| = 30
  DirtResult result{};
  ASSERT_EQ(CheckDirt(Dirt(0, 16, 1, 0, 0, 20), profile.data(), &result), MR_OKAY);
  EXPECT_EQ(result.pass[0].firstPosition, 8);
  EXPECT_EQ(result.pass[0].firstValue, 30);
  EXPECT_EQ(result.pass[0].maxValue, 100);
  EXPECT_EQ(result.pass[0].maxPosition, 0);
}

TEST(CheckDirt, OnlyRaisesWhatTheCallerHolds) {
  std::vector<int16_t> profile(8, 100);
  profile[1] = 50;
  DirtResult result{};
  result.pass[0] = {5, 9, 80, 6};
  ASSERT_EQ(CheckDirt(Dirt(0, 9, 1, 0, 0, 20), profile.data(), &result), MR_OKAY);
  EXPECT_EQ(result.pass[0].firstPosition, 5);
  EXPECT_EQ(result.pass[0].firstValue, 9);
  EXPECT_EQ(result.pass[0].maxValue, 80);  // 50 is not above 80
  EXPECT_EQ(result.pass[0].maxPosition, 6);
}

TEST(CheckDirt, MeansTruncateTowardsZeroAndDifferencesAre16Bit) {
  // Blocks of 2: (-3 + -2) / 2 = -2, (0 + 1) / 2 = 0, so |m0 - m2| = 2 (not 3).
  const int16_t small[] = {-3, -2, 0, 0, 0, 1, 0, 0, 0};
  DirtResult result{};
  ASSERT_EQ(CheckDirt(Dirt(0, 9, 2, 0, 0, 0), small, &result), MR_OKAY);
  EXPECT_EQ(result.pass[0].maxValue, 2);

  // 32767 against -32768 differs by 65535, which as 16 bits is -1: no hit.
  const int16_t extreme[] = {32767, 0, -32768, 0, 0};
  DirtResult none{};
  ASSERT_EQ(CheckDirt(Dirt(0, 5, 1, 0, 0, 0), extreme, &none), MR_OKAY);
  EXPECT_EQ(none.pass[0].firstValue, 0);
  EXPECT_EQ(none.pass[0].maxValue, 0);
}

TEST(CheckDirt, BlockWidthsOfZeroOrLessSearchNothing) {
  std::vector<int16_t> profile(64, 100);
  profile[3] = 0;
  for (int16_t width : {0, -1, -4}) {
    DirtResult result{};
    ASSERT_EQ(CheckDirt(Dirt(0, 64, width, width, width, 0), profile.data(), &result), MR_OKAY);
    EXPECT_EQ(result.pass[0].maxValue, 0);
    EXPECT_EQ(result.pass[2].maxValue, 0);
  }
}

TEST(CheckDirt, ReadsNothingPastTheEnd) {
  // Ends one short of a whole step: the last position is not searched. The
  // vector is exactly as long as the profile, so a read past it trips ASan.
  std::vector<int16_t> profile(12, 100);
  profile[9] = 0;
  DirtResult result{};
  ASSERT_EQ(CheckDirt(Dirt(0, 12, 2, 0, 0, 0), profile.data(), &result), MR_OKAY);
  EXPECT_EQ(result.pass[0].maxValue, 0);  // only l = 0 is searched
}

TEST(CheckDirt, MissingPointers) {
  DirtResult result{};
  const int16_t profile[8] = {};
  EXPECT_EQ(CheckDirt(Dirt(0, 8, 1, 1, 1, 0), nullptr, &result), MR_NULL_PARAMETER);
  EXPECT_EQ(CheckDirt(Dirt(0, 8, 1, 1, 1, 0), profile, nullptr), MR_NULL_PARAMETER);
}

// ---- OpCalc ----------------------------------------------------------------

TEST(OpCalc, PopulationStatistics) {
  const uint16_t samples[] = {1, 2, 3, 4};
  float minimum = 0, maximum = 0, mean = 0, deviation = 0;
  ASSERT_EQ(OpCalc(samples, 4, &minimum, &maximum, &mean, &deviation), MR_OKAY);
  EXPECT_EQ(minimum, 1.0f);
  EXPECT_EQ(maximum, 4.0f);
  EXPECT_EQ(mean, 2.5f);
  EXPECT_FLOAT_EQ(deviation, std::sqrt(1.25f));
}

TEST(OpCalc, MinimumAndMaximumAnywhere) {
  const uint16_t samples[] = {30, 65535, 0, 7};
  float minimum = 0, maximum = 0, deviation = 1;
  ASSERT_EQ(OpCalc(samples, 1, nullptr, nullptr, nullptr, &deviation), MR_OKAY);
  EXPECT_EQ(deviation, 0.0f);
  ASSERT_EQ(OpCalc(samples, 4, &minimum, &maximum, nullptr, nullptr), MR_OKAY);
  EXPECT_EQ(minimum, 0.0f);
  EXPECT_EQ(maximum, 65535.0f);
}

TEST(OpCalc, MissingPointersSkipTheirValue) {
  const uint16_t samples[] = {1, 2, 3, 4};
  float mean = 0;
  ASSERT_EQ(OpCalc(samples, 4, nullptr, nullptr, &mean, nullptr), MR_OKAY);
  EXPECT_EQ(mean, 2.5f);
}

TEST(OpCalc, NoSamplesWriteNothing) {
  const uint16_t samples[] = {5};
  for (int32_t count : {0, -1}) {
    float minimum = -1, maximum = -1, mean = -1, deviation = -1;
    EXPECT_EQ(OpCalc(samples, count, &minimum, &maximum, &mean, &deviation), MR_OKAY);
    EXPECT_EQ(minimum, -1.0f);
    EXPECT_EQ(maximum, -1.0f);
    EXPECT_EQ(mean, -1.0f);
    EXPECT_EQ(deviation, -1.0f);
  }
}

}  // namespace
