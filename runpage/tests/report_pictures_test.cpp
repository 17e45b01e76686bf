// The run's pictures as markup: where the outlines go, their colours, texts
// that cannot break out, values that cannot break a drawing, and nothing
// drawn from nothing. How a browser shows them: report_browser_test.cpp.
#include "runpage/detail/report_pictures.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "runpage/detail/html_text.h"
#include "runpage/tests/report_fixtures.h"

namespace {

using namespace report_test;

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Plain numbers ("-12.5") separated by spaces or commas, none longer than a
// sane coordinate.
bool PlainNumbers(const std::string& value) {
  // digits counts the characters of the current number, its sign and point included. A minus is
  // accepted as the first character and a point after at least one digit, so "nan", "inf", "1e300"
  // and "-.5" are refused, while "0 0 400 300" passes as four numbers.
  size_t digits = 0;
  for (size_t i = 0; i <= value.size(); ++i) {
    const char c = i < value.size() ? value[i] : ' ';
    if (c == ' ' || c == ',') {
      digits = 0;
      continue;
    }
    const bool sign = c == '-' && digits == 0;
    const bool point = c == '.' && digits > 0 && value[i - 1] != '-';
    if (!std::isdigit(static_cast<unsigned char>(c)) && !sign && !point) return false;
    // Catches a huge value written out in full: 1e300 without an exponent would be 301 digits.
    if (++digits > 14) return false;
  }
  return true;
}

// Every number a drawing places must be one: no nan, inf or exponent, and
// every SVG closed.
void ExpectDrawable(const std::string& html) {
  for (const char* name : {"x", "y", "x1", "y1", "x2", "y2", "cx", "cy", "r", "width", "height", "viewBox",
                           "points", "stroke-width"}) {
    // The leading space keeps "x" from matching inside "cx" and "width" inside "stroke-width".
    const std::string attribute = std::string(" ") + name + "=\"";
    for (size_t at = html.find(attribute); at != std::string::npos; at = html.find(attribute, at + 1)) {
      const size_t start = at + attribute.size();
      const std::string value = html.substr(start, html.find('"', start) - start);
      EXPECT_TRUE(PlainNumbers(value)) << name << "=\"" << value << "\"";
    }
  }
  EXPECT_EQ(Count(html, "<svg"), Count(html, "</svg>"));
  EXPECT_EQ(Count(html, "<figure"), Count(html, "</figure>"));
  EXPECT_FALSE(Has(html, "<script"));
}

// ---- the scan's outlines

struct ScaleCase {
  int scanWidth, thumbnailWidth;
  double left, top, width, height;
  const char* rect;  // as drawn on the thumbnail
};

class ScanOutlineTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScanOutlineTest, OutlinesAreScaledByThumbnailWidthOverScanWidth) {
  const ScaleCase& c = GetParam();
  RunRecord run;
  ScanRecord scan;
  scan.name = "scan";
  scan.width = c.scanWidth;
  scan.height = c.scanWidth;
  scan.thumbnail = Filled(c.thumbnailWidth, c.thumbnailWidth, kBackground);
  run.scans = {scan};
  StageRecord stage;
  stage.name = "mtf";
  AreaRecord area;
  area.label = "X bars";
  area.scan = 0;
  area.left = c.left, area.top = c.top, area.width = c.width, area.height = c.height;
  stage.areas = {area};
  run.stages = {stage};
  const std::string figure = ScanFigure(run, 0);
  EXPECT_TRUE(Has(figure, std::string("<rect ") + c.rect + " fill=\"none\"")) << figure;
  EXPECT_TRUE(Has(figure, "viewBox=\"0 0 " + std::to_string(c.thumbnailWidth) + " " +
                              std::to_string(c.thumbnailWidth) + "\""));
}

// In the first case 120 * 400 / 1200 = 40, and in the second 51 * 800 / 2550 = 16. The third
// expects fractions to survive, 101 / 2 = 50.5, and the last expects an area that starts left of
// the scan to be drawn there and not clipped.
INSTANTIATE_TEST_SUITE_P(
    Scales, ScanOutlineTest,
    ::testing::Values(ScaleCase{1200, 400, 120, 120, 300, 240, R"(x="40" y="40" width="100" height="80")"},
                      ScaleCase{2550, 800, 255, 51, 2550, 1275, R"(x="80" y="16" width="800" height="400")"},
                      ScaleCase{200, 100, 101, 3, 1, 1, R"(x="50.5" y="1.5" width="0.5" height="0.5")"},
                      // A thumbnail as large as the scan, and an area lying partly off it.
                      ScaleCase{300, 300, -10, 290, 20, 20, R"(x="-10" y="290" width="20" height="20")"}));

TEST(ScanFigure, EachOutcomeHasItsColourAndOnlyThisScansAreasAndMarksAreDrawn) {
  RunRecord run = SampleRun(true, false);
  run.scans.push_back(Scan());
  // A copy of the failed MTF area, moved to the second scan. Drawn by mistake on the first it
  // would start at 999 / 3 = 333, the x looked for below.
  AreaRecord elsewhere = run.stages[1].areas[0];
  elsewhere.scan = 1;
  elsewhere.left = 999;
  run.stages[1].areas.push_back(elsewhere);
  run.stages[0].marks.push_back({1, 5, 5, 6, 6, "other scan"});

  const std::string figure = ScanFigure(run, 0);
  const std::string outline = R"(fill="none" stroke=")";
  // Reference area passed, first MTF area failed, second not run.
  EXPECT_TRUE(Has(figure, R"(<rect x="40" y="40" width="100" height="80" )" + outline + "#1a7f37\"")) << figure;
  EXPECT_TRUE(Has(figure, R"(<rect x="200" y="60" width="120" height="100" )" + outline + "#c62828\"")) << figure;
  EXPECT_TRUE(Has(figure, R"(<rect x="60" y="180" width="120" height="80" )" + outline + "#8a8a8a\"")) << figure;
  EXPECT_FALSE(Has(figure, "x=\"333\"")) << "an area of the other scan";
  EXPECT_EQ(Count(figure, "<line "), 2u) << "the two marks of this scan";
  // The left edge runs from (150, 150) to (150, 300) in scan pixels, a third of that on the
  // thumbnail.
  EXPECT_TRUE(Has(figure, R"(<line x1="50" y1="50" x2="50" y2="100")")) << figure;
  EXPECT_TRUE(Has(figure, R"(<text x="202" y="55" fill="#c62828")")) << "above the area's left corner";

  // A label that would run off the picture ends at its area's right edge.
  run.stages[1].areas[0].left = 1110;
  // The moved area runs from 1110 / 3 = 370 to 490, past the thumbnail's right edge at 400, so the
  // text is anchored at its end, 2 pixels inside the picture.
  EXPECT_TRUE(Has(ScanFigure(run, 0), R"(<text x="398" y="55" text-anchor="end" fill="#c62828")"));
  // figure was drawn before the area was moved, so the remaining checks still concern the first
  // layout.
  EXPECT_TRUE(Has(figure, ">mtf: X bars 1</text>"));
  EXPECT_TRUE(Has(figure, "<strong>Top_High_Res</strong>: 1200 \xc3\x97 900 pixels, 300 \xc3\x97 300 dpi"));
  EXPECT_TRUE(Has(figure, "<image href=\"data:image/png;base64,iVBORw0KGgo"));
  ExpectDrawable(figure);
}

// ---- texts from outside

TEST(ReportPictures, EveryTextFromTheRunIsEscaped) {
  // Holds the characters with a meaning in HTML: angle brackets, both kinds of quotes and the
  // ampersand.
  const std::string hostile = "<b>\"x\"&'y'</b>";
  const std::string escaped = "&lt;b&gt;&quot;x&quot;&amp;&#39;y&#39;&lt;/b&gt;";
  RunRecord run = SampleRun(false, false);
  run.scans[0].name = hostile;
  // Put into the free texts that the fragments show: names, labels, and the time and verdict of a
  // history row.
  for (StageRecord& stage : run.stages) {
    stage.name = hostile;
    for (AreaRecord& area : stage.areas) area.label = hostile;
    for (MarkRecord& mark : stage.marks) mark.label = hostile;
  }
  run.history.rows[0].time = hostile;
  run.history.rows[0].verdict = hostile;

  const std::vector<std::pair<const char*, std::string>> fragments = {
      {"scan", ScanFigure(run, 0)},
      {"offsets", OffsetChart(run.stages[0])},
      {"mtf", MtfChart(run, run.stages[1])},
      {"area pictures", AreaPictures(run.stages[1])},
      {"trend", TrendChart(run.history, run.stages)}};
  for (const auto& [name, html] : fragments) {
    // An empty fragment would pass the two checks for raw text without showing anything.
    EXPECT_FALSE(html.empty()) << name;
    EXPECT_FALSE(Has(html, "<b>")) << name;
    EXPECT_FALSE(Has(html, "\"x\"")) << name;
    EXPECT_TRUE(Has(html, "&lt;b&gt;")) << name;
  }
  // The first fragment, the scan's, writes an area's label after its stage's name, so the escaped
  // text appears on both sides of a colon.
  EXPECT_TRUE(Has(fragments[0].second, escaped + ": " + escaped)) << "stage and area label";
}

// ---- values that must not break a drawing

const double kWild[] = {NAN, INFINITY, -INFINITY, 1e300, -1e300, std::numeric_limits<double>::denorm_min()};

class WildValueTest : public ::testing::TestWithParam<double> {};

// A failed run is used because it has a picture and a note to draw besides the charts. The odd
// value goes into measurements, limits, an area, a mark and the history; a fragment may leave out
// what it cannot place, but it must neither vanish nor print the value as a coordinate.
TEST_P(WildValueTest, EveryFragmentStaysDrawable) {
  const double wild = GetParam();
  RunRecord run = SampleRun(false, false);
  run.stages[0].measurements[0].value = wild;  // X location
  run.stages[0].measurements[1].low = wild;    // Y location's limit
  run.stages[1].measurements[0].value = wild;  // X MTF, red
  // X and Y values alternate in the MTF stage, so index 2 is X for green.
  run.stages[1].measurements[2].low = wild;    // X MTF, green
  run.stages[1].areas[1].left = wild;
  run.stages[0].marks[0].y1 = wild;
  run.history.rows[2].values = {wild, wild, wild, wild, wild};
  run.history.rows[5].values[3] = wild;
  // With NaN or an infinity this leaves a whole line without a finite value to scale its axis by.
  for (HistoryRow& row : run.history.rows) row.values[1] = wild;  // the whole Y location line

  for (const std::string& html : {ScanFigure(run, 0), OffsetChart(run.stages[0]), MtfChart(run, run.stages[1]),
                                  AreaPictures(run.stages[1]), TrendChart(run.history, run.stages)}) {
    EXPECT_FALSE(html.empty());
    ExpectDrawable(html);
  }
  EXPECT_FALSE(Has(TrendChart(run.history, run.stages), "n/a")) << "an axis tick that is no number";
}

INSTANTIATE_TEST_SUITE_P(Values, WildValueTest, ::testing::ValuesIn(kWild));

TEST(OffsetChart, APointOutsideOrWithoutValueStillShowsItsNumbers) {
  StageRecord stage = ReferenceStage(true);
  stage.measurements[0].value = INFINITY;
  const std::string chart = OffsetChart(stage);
  // Still passed, although infinity is beyond the limit: the verdict was stored when the record
  // was built and the chart repeats it. The literal is split before 0.05 because a hex escape
  // takes in the hex digits that follow it.
  EXPECT_TRUE(Has(chart, "X location: \xe2\x88\x9e, allowed \xe2\x88\x92" "0.05 to 0.05, passed")) << chart;
  stage.measurements[1].value = NAN;
  const std::string unplaced = OffsetChart(stage);
  EXPECT_FALSE(Has(unplaced, "<circle")) << "no place for a point without a Y value";
  EXPECT_TRUE(Has(unplaced, "Y location: n/a")) << unplaced;
}

// ---- what each chart shows

TEST(OffsetChart, AnAxisNotMeasuredSaysWhy) {
  StageRecord stage = ReferenceStage(true);
  stage.measurements[1].value = NAN;
  stage.measurements[1].note = "not measured: its area could not be read from the scan";
  const std::string chart = OffsetChart(stage);
  EXPECT_TRUE(Has(chart, "Y location: not measured: its area could not be read from the scan")) << chart;
  EXPECT_FALSE(Has(chart, "Y location: n/a")) << chart;
  // X alone is told, since Y has no value. The location 0.012 is positive, which means left, and
  // is rounded to two decimals.
  EXPECT_TRUE(Has(chart, "Found 0.01 inch left of its place.")) << chart;
  EXPECT_FALSE(Has(chart, "<circle")) << "no place for a point without a Y value";
}

TEST(OffsetChart, ThePointIsGreenInsideTheBoxAndRedOutside) {
  const std::string inside = OffsetChart(ReferenceStage(true));
  // The passed stage has X = 0.012 and Y = -0.004, within 0.05 either way; in the failed one X =
  // 0.081 lies outside and turns the point red.
  EXPECT_TRUE(Has(inside, R"(r="6" fill="#1a7f37")")) << inside;
  EXPECT_TRUE(Has(inside, "X location: 0.012 inch, allowed \xe2\x88\x92" "0.05 to 0.05, passed"));
  EXPECT_TRUE(Has(inside, "Y location: \xe2\x88\x92" "0.004 inch"));
  const std::string outside = OffsetChart(ReferenceStage(false));
  EXPECT_TRUE(Has(outside, R"(r="6" fill="#c62828")")) << outside;
  EXPECT_TRUE(Has(outside, "X location: 0.081 inch, allowed \xe2\x88\x92" "0.05 to 0.05, failed"));
  // The box's four edges, dashed.
  EXPECT_EQ(Count(outside, "stroke-dasharray=\"5 3\""), 4u);
}

// The test's locations count against the picture's directions: a mark found
// left of its place has a positive X location, one found below it a
// negative Y location. The shift, the box and the advice are in the
// picture's directions.
struct ShiftCase {
  const char* name;
  double x, y;  // the test's X and Y location
  double low, high;
  double right, down;  // where the mark was found
  const char* found;
  // Empty when both values are within the limits and the sheet need not be moved.
  const char* advice;
};

class MarkShiftTest : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(MarkShiftTest, IsDrawnAndToldInThePicturesDirections) {
  const ShiftCase& c = GetParam();
  StageRecord stage = ReferenceStage(true);
  stage.measurements = {Measured(measure::kXLocation, 0, -1, c.x, c.low, c.high),
                        Measured(measure::kYLocation, 0, -1, c.y, c.low, c.high)};
  const MarkShift shift = ShiftOfMark(stage);
  EXPECT_DOUBLE_EQ(shift.by[0], c.right);
  EXPECT_DOUBLE_EQ(shift.by[1], c.down);
  // Turning the sign round also swaps the ends: a location between low and high is a shift between
  // -high and -low.
  EXPECT_DOUBLE_EQ(shift.low[0], -c.high);
  EXPECT_DOUBLE_EQ(shift.high[0], -c.low);
  EXPECT_EQ(shift.found, c.found);
  EXPECT_EQ(shift.advice, c.advice);

  // On the chart the point lies on the same side of the mark's place (the
  // dashed grey cross) as the mark on the scan: x grows rightwards, y downwards.
  const std::string chart = OffsetChart(stage);
  EXPECT_TRUE(Has(chart, EscapeHtml(c.found))) << chart;
  // An empty text is found in any string, so checking for it would show nothing.
  if (*c.advice) {
    EXPECT_TRUE(Has(chart, c.advice)) << chart;
  }
  // stod stops at the closing quote, so the text after the prefix needs no cutting. A missing
  // prefix gives NaN, and a greater-than comparison with it is false.
  auto number = [&](const std::string& before) {
    const size_t at = chart.find(before);
    return at == std::string::npos ? NAN : std::stod(chart.substr(at + before.size()));
  };
  // Both searches take the first match, so the point has to be the first circle in the chart.
  const double cx = number("<circle cx=\""), cy = number("\" cy=\"");
  // The cross is found by its colour: the first line stroked #999 is the vertical one, whose x1 is
  // the zero of X, and the second is the horizontal one, whose y1 is the zero of Y. rfind goes
  // back from the stroke to the start of its own line element.
  const size_t cross = chart.find("stroke=\"#999\"");
  ASSERT_NE(cross, std::string::npos);
  const std::string vertical = chart.substr(chart.rfind("<line", cross), cross - chart.rfind("<line", cross));
  const double zeroX = std::stod(vertical.substr(vertical.find("x1=\"") + 4));
  const size_t across = chart.find("stroke=\"#999\"", cross + 1);
  const std::string horizontal = chart.substr(chart.rfind("<line", across), across - chart.rfind("<line", across));
  const double zeroY = std::stod(horizontal.substr(horizontal.find("y1=\"") + 4));
  // Comparing the two answers covers a shift of zero as well: then the point may not lie right of
  // or below the cross.
  EXPECT_EQ(cx > zeroX, c.right > 0) << chart;
  EXPECT_EQ(cy > zeroY, c.down > 0) << chart;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarkShiftTest,
    ::testing::Values(
        // The virtual scanner's "shifted" target: 0.2 inch left and 0.15 inch down on the scan.
        ShiftCase{"LeftAndDown", 0.2, -0.15, -0.06, 0.06, -0.2, 0.15,
                  "Found 0.20 inch left of and 0.15 inch below its place.",
                  "Move the sheet 0.20 inch right and 0.15 inch up on the glass, as the scan shows the bed."},
        ShiftCase{"RightAndUpWithin", -0.01, 0.008, -0.06, 0.06, 0.01, -0.008,
                  "Found 0.01 inch right of and 0.01 inch above its place.", ""},
        ShiftCase{"OnlyYOutside", 0.01, 0.1, -0.06, 0.06, -0.01, -0.1,
                  "Found 0.01 inch left of and 0.10 inch above its place.",
                  "Move the sheet 0.10 inch down on the glass, as the scan shows the bed."},
        ShiftCase{"InPlace", 0.0, 0.0, -0.06, 0.06, 0.0, 0.0, "Found in line with and level with its place.", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MtfChart, BarsPerChannelAndGroupWithLimitsAndFailuresMarked) {
  const std::string chart = MtfChart(SampleRun(true, false), MtfStage(false));
  // X MTF on the first patch, Y MTF (unmeasured) on the second: one panel each.
  EXPECT_EQ(Count(chart, "<svg"), 2u);
  EXPECT_TRUE(Has(chart, "<title>X bars 1, X MTF, green: 0.21 (limit at least 0.35), failed</title>")) << chart;
  // A bar that passed carries no verdict in its title, unlike the failed one above.
  EXPECT_TRUE(Has(chart, "<title>X bars 1, X MTF, red: 0.62 (limit at least 0.35)</title>"));
  EXPECT_EQ(Count(chart, "fill=\"#c62828\">n/a</text>"), 3u) << "the Y values that were not measured";
  // Three channels in each of the two panels; a bar without a value still gets its limit line.
  EXPECT_EQ(Count(chart, "stroke-dasharray=\"3 2\""), 6u) << "a limit on every bar";
  // Two bars below the limit, and the legend's mark; the values not measured say so.
  EXPECT_EQ(Count(chart, "\xe2\x9c\x97"), 3u);
  for (const char* colour : {"#d32f2f", "#2e7d32", "#1565c0"}) EXPECT_TRUE(Has(chart, colour)) << colour;
  ExpectDrawable(chart);

  const std::string passed = MtfChart(SampleRun(true, true), MtfStage(true));
  EXPECT_EQ(Count(passed, "\xe2\x9c\x97"), 0u);
}

// A bar group is named by its bars' frequency on the target and in cycles
// per pixel of its scan (300 dpi here), beside the limit a scan can hold;
// a set the test skipped says why.
TEST(MtfChart, GroupsAreNamedByTheirFrequency) {
  const RunRecord run = SampleRun(true, false);
  const std::string chart = MtfChart(run, run.stages[1]);
  // Cycles per pixel are line pairs per inch divided by the scan's dpi: 50 / 300 = 0.167 and 75 /
  // 300 = 0.250.
  for (const char* name : {">50 lp/in<", ">0.167 c/px<", ">75 lp/in<", ">0.250 c/px<"})
    EXPECT_TRUE(Has(chart, name)) << name << "\n" << chart;
  EXPECT_FALSE(Has(chart, "text-anchor=\"middle\">X bars 1<")) << "the area's name is no frequency";
  EXPECT_TRUE(Has(chart, "at the scan's 300 dpi; a scan holds at most 0.5 c/px (the Nyquist limit, 150 lp/in)"))
      << chart;
  EXPECT_TRUE(Has(chart, "not measured: the X set failed")) << chart;

  // Without a frequency the group keeps its area's name.
  StageRecord unknown = run.stages[1];
  for (AreaRecord& area : unknown.areas) area.linePairsPerInch = NAN;
  EXPECT_TRUE(Has(MtfChart(run, unknown), "text-anchor=\"middle\">X bars 1<"));
}

struct PictureCase {
  int width, height;
  const char* shown;
};

class AreaPictureSizeTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(AreaPictureSizeTest, SmallPicturesAreEnlargedAndLargeOnesShrunk) {
  StageRecord stage = MtfStage(false);
  stage.areas[0].picture = Filled(GetParam().width, GetParam().height, kBackground);
  const std::string pictures = AreaPictures(stage);
  EXPECT_TRUE(Has(pictures, GetParam().shown)) << pictures;
  EXPECT_TRUE(Has(pictures, "image-rendering:pixelated"));
}

// Both sides keep one factor: 96 x 64 is tripled, a single pixel grows 256 times, 300 x 300 stays
// as it is and 1280 x 320 is halved to 640 wide.
INSTANTIATE_TEST_SUITE_P(Sizes, AreaPictureSizeTest,
                         ::testing::Values(PictureCase{96, 64, R"(width="288" height="192")"},
                                           PictureCase{1, 1, R"(width="256" height="256")"},
                                           PictureCase{300, 300, R"(width="300" height="300")"},
                                           PictureCase{1280, 320, R"(width="640" height="160")"}));

TEST(AreaPictures, NameTheAreaAndOnlyTheMeasurementsThatFailedOnIt) {
  const std::string pictures = AreaPictures(MtfStage(false));
  EXPECT_TRUE(Has(pictures, "<strong>X bars 1</strong>, failed, 96 \xc3\x97 64 pixels")) << pictures;
  // Green and blue are below 0.35 and red with 0.62 is not, so two of the three X values are
  // listed with the picture.
  EXPECT_TRUE(Has(pictures, "X MTF, green: 0.21 (limit at least 0.35)"));
  EXPECT_TRUE(Has(pictures, "X MTF, blue: 0.33 (limit at least 0.35)"));
  EXPECT_FALSE(Has(pictures, "X MTF, red")) << "red passed";
  EXPECT_FALSE(Has(pictures, "Y bars 1")) << "an area without a picture";
}

TEST(TrendChart, KeyColumnsAreChosenByNameAndAveragedPerChannel) {
  RunHistory history;
  // The two red columns belong to one line, and Green is recognised in spite of its capital and
  // comma. The last two names must be ignored: one merely begins like a key column, the other
  // names no key quantity.
  history.columns = {"X location", "X MTF red area 1", "X MTF red area 2", "X MTF Green, area 1",
                     "X locations of something else", "Colour"};
  history.rows = {{"2026-12-01 10:00:00", "13", "PASSED", {0.01, 0.4, 0.6, 0.5, 7, 1}},
                  {"2026-12-02 10:00:00", "13", "FAILED", {0.02, 0.3, NAN, 0.2, 8, 2}}};
  const std::string chart = TrendChart(history, {});
  EXPECT_EQ(Count(chart, "<svg"), 2u) << "X location and X MTF";
  // The mean of the two red areas, (0.4 + 0.6) / 2 = 0.5.
  EXPECT_TRUE(Has(chart, "<title>2026-12-01 10:00:00, red: 0.5, PASSED</title>")) << chart;
  EXPECT_TRUE(Has(chart, "<title>2026-12-02 10:00:00, red: 0.3, FAILED</title>")) << "NaN left out of the mean";
  EXPECT_TRUE(Has(chart, "<title>2026-12-02 10:00:00, green: 0.2, FAILED</title>"));
  // A column that names no channel becomes a line called all.
  EXPECT_TRUE(Has(chart, "<title>2026-12-01 10:00:00, all: 0.01, PASSED</title>"));
  EXPECT_FALSE(Has(chart, ": 7,")) << "a column that only starts like a key";
  EXPECT_EQ(Count(chart, "fill=\"#fbe3e3\""), 2u) << "the failed run in each panel";
}

// Runs that measured the same draw flat in the middle of a readable axis,
// with this run's limits across the panels.
TEST(TrendChart, IdenticalRunsDrawFlatBetweenReadableTicksWithTheLimits) {
  RunHistory history = History(5, true);
  // The small X location needs tick labels with enough decimals; with too few, neighbouring ticks
  // could read the same.
  for (HistoryRow& row : history.rows) row.values = {0.006968, -0.004, 0.62, 0.6, 0.55};
  const RunRecord run = SampleRun(true, true);
  const std::string chart = TrendChart(history, run.stages);
  // Each panel's ticks read differently.
  const size_t panels = Count(chart, "<svg");
  ASSERT_EQ(panels, 3u) << chart;
  for (size_t at = chart.find("<svg"); at != std::string::npos; at = chart.find("<svg", at + 1)) {
    const std::string panel = chart.substr(at, chart.find("</svg>", at) - at);
    std::vector<std::string> ticks;
    for (size_t t = panel.find("text-anchor=\"end\">"); t != std::string::npos;
         t = panel.find("text-anchor=\"end\">", t + 1)) {
      const size_t start = t + std::string("text-anchor=\"end\">").size();
      ticks.push_back(panel.substr(start, panel.find('<', start) - start));
    }
    ASSERT_GE(ticks.size(), 2u) << panel;
    for (size_t i = 1; i < ticks.size(); ++i) EXPECT_NE(ticks[i], ticks[i - 1]) << panel;
    // Every point of a line at one height.
    std::vector<std::string> heights;
    for (size_t c = panel.find("<circle"); c != std::string::npos; c = panel.find("<circle", c + 1)) {
      const size_t cy = panel.find("cy=\"", c) + 4;
      heights.push_back(panel.substr(cy, panel.find('"', cy) - cy));
    }
    // The history has 5 runs, so the circles come in groups of 5, one group per line. i / 5 * 5 is
    // the index of the group's first circle: for i = 7 it is 5.
    ASSERT_EQ(heights.size() % 5, 0u);
    for (size_t i = 0; i < heights.size(); ++i) EXPECT_EQ(heights[i], heights[i / 5 * 5]) << panel;
  }
  // Limits: the locations' two and the MTF's one.
  EXPECT_EQ(Count(chart, "stroke-dasharray=\"4 3\""), 5u) << chart;
  EXPECT_TRUE(Has(chart, "<title>limit 0.35</title>"));
}

TEST(TrendChart, ShowsTheLastThirtyRuns) {
  // Runs are numbered from r = 0, so the last 30 of 40 begin at r = 10, the eleventh run, at hour
  // 10. The newest has r = 39 and an X location of 0.01 + 0.039 = 0.049.
  const std::string chart = TrendChart(History(40, true), {});
  EXPECT_TRUE(Has(chart, "The last 30 runs")) << chart;
  EXPECT_FALSE(Has(chart, "2026-12-01 00:00:00, ")) << "run 1 is older than the last 30";
  EXPECT_TRUE(Has(chart, "2026-12-01 10:00:00, ")) << "run 11";
  EXPECT_TRUE(Has(chart, "2026-12-02 15:00:00, all: 0.049")) << "run 40";
}

// ---- nothing to draw

TEST(ReportPictures, NothingToDrawGivesNoMarkup) {
  RunRecord run = SampleRun(true, true);
  RunRecord noThumbnail = run;
  noThumbnail.scans[0].thumbnail = {};
  RunRecord shortPixels = run;
  // One byte fewer than the 400 * 300 * 3 = 360000 that the size calls for.
  shortPixels.scans[0].thumbnail.pixels.pop_back();
  RunRecord noScanSize = run;
  // The outlines are scaled by thumbnail width over scan width, so a width of 0 gives no usable
  // scale.
  noScanSize.scans[0].width = 0;
  StageRecord bare;
  bare.name = "pickeep";
  RunHistory single = History(1, true);
  RunHistory noKeys = History(5, true);
  // The rows stay as they are; the renamed columns leave no key for a chart.
  noKeys.columns = {"a", "b", "c", "d", "e"};

  // The cases hold functions, not results, so each drawing is made in the loop beside its name.
  // They capture by reference, so the records above must outlive the loop.
  const std::vector<std::pair<const char*, std::function<std::string()>>> cases = {
      {"no such scan", [&] { return ScanFigure(run, 1); }},
      {"a negative scan", [&] { return ScanFigure(run, -1); }},
      {"no thumbnail", [&] { return ScanFigure(noThumbnail, 0); }},
      {"a thumbnail short of pixels", [&] { return ScanFigure(shortPixels, 0); }},
      {"a scan of no size", [&] { return ScanFigure(noScanSize, 0); }},
      {"MTF of a stage without", [&] { return MtfChart(run, run.stages[0]); }},
      {"offsets of a stage without", [&] { return OffsetChart(run.stages[1]); }},
      {"pictures of a passed stage", [&] { return AreaPictures(run.stages[1]); }},
      {"a bare stage's MTF", [&] { return MtfChart(run, bare); }},
      {"a bare stage's offsets", [&] { return OffsetChart(bare); }},
      {"a bare stage's pictures", [&] { return AreaPictures(bare); }},
      {"no history", [&] { return TrendChart({}, {}); }},
      {"one run", [&] { return TrendChart(single, {}); }},
      {"no key column", [&] { return TrendChart(noKeys, {}); }},
  };
  // An exactly empty string is required, because the page leaves out a heading when its fragment
  // is empty.
  for (const auto& [name, fragment] : cases) EXPECT_EQ(fragment(), "") << name;
}

}  // namespace
