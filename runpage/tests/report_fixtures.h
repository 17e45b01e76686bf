/*
 * Builds complete run records by hand, so that drawings can be checked against known numbers
 * without a scanner. The patches are laid out once in thumbnail pixels; the same constants paint
 * the thumbnail and, multiplied by kScale, place the areas and marks in scan pixels, so a correct
 * drawing must scale back onto the paint. SampleRun puts the parts together, with the reference
 * stage first and the MTF stage second, and its two flags decide the stages' outcomes, values and
 * pictures. Tests look for texts made from these values, so a changed number here can fail them.
 */
#pragma once

// Runs to draw: one scan whose thumbnail holds three grey patches on a
// background colour of its own, a reference stage, an MTF stage and a
// history, passed or failed.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "plugin_api/measurement_sink.h"
#include "testhandler/run_record.h"

namespace report_test {

// The scan is three times its thumbnail.
inline constexpr int kScanWidth = 1200, kScanHeight = 900, kScale = 3;
inline constexpr uint8_t kBackground[3] = {250, 235, 200};

// A patch of the thumbnail, in thumbnail pixels, and the area cut on it.
struct Patch {
  int left, top, width, height;
  uint8_t grey;
};
// The patches lie inside the 400 x 300 thumbnail without touching, so a probe just outside one
// meets the background.
inline constexpr Patch kReferencePatch{40, 40, 100, 80, 96};
inline constexpr Patch kMtfPatches[2] = {{200, 60, 120, 100, 160}, {60, 180, 120, 80, 64}};

inline RgbPicture Filled(int width, int height, const uint8_t (&colour)[3]) {
  RgbPicture picture{width, height, {}};
  for (int i = 0; i < width * height; ++i) picture.pixels.insert(picture.pixels.end(), colour, colour + 3);
  return picture;
}

// Nothing is clipped: the patch must lie inside the picture. Pixel (40, 40) of a 400 wide picture
// starts at byte (40 * 400 + 40) * 3 = 48120.
inline void Paint(RgbPicture& picture, const Patch& patch) {
  for (int y = patch.top; y < patch.top + patch.height; ++y)
    for (int x = patch.left; x < patch.left + patch.width; ++x)
      for (int c = 0; c < 3; ++c) picture.pixels[(static_cast<size_t>(y) * picture.width + x) * 3 + c] = patch.grey;
}

inline AreaRecord Area(std::string label, const Patch& patch, AreaOutcome outcome) {
  AreaRecord area;
  area.label = std::move(label);
  area.scan = 0;
  area.left = patch.left * kScale;
  area.top = patch.top * kScale;
  area.width = patch.width * kScale;
  area.height = patch.height * kScale;
  area.outcome = outcome;
  return area;
}

inline MeasurementRecord Measured(const char* quantity, int area, int channel, double value, double low,
                                  double high = NAN) {
  // Written as negated comparisons because comparing with NaN is false: a missing limit then
  // cannot fail a value. A NaN value would slip through the same way, so it is refused separately.
  const bool passed = !(value < low) && !(value > high) && !std::isnan(value);
  return {quantity, std::string(quantity).find("location") != std::string::npos ? "inch" : "", area, channel,
          value, low, high, passed, ""};
}

inline ScanRecord Scan() {
  ScanRecord scan;
  scan.name = "Top_High_Res";
  scan.width = kScanWidth;
  scan.height = kScanHeight;
  scan.xResolution = scan.yResolution = 300;
  scan.thumbnail = Filled(kScanWidth / kScale, kScanHeight / kScale, kBackground);
  Paint(scan.thumbnail, kReferencePatch);
  for (const Patch& patch : kMtfPatches) Paint(scan.thumbnail, patch);
  return scan;
}

inline StageRecord TestStage(const char* name, bool passed) {
  StageRecord stage;
  stage.name = name;
  stage.kind = ITEM_TEST;
  stage.status = passed ? DPF_PASSED : DPF_FAILED;
  stage.code = passed ? MR_OKAY : MR_FAILED_TEST;
  return stage;
}

inline StageRecord ReferenceStage(bool passed) {
  StageRecord stage = TestStage("refernce", passed);
  stage.areas = {Area("reference mark", kReferencePatch, passed ? AreaOutcome::kPassed : AreaOutcome::kFailed)};
  stage.measurements = {Measured(measure::kXLocation, 0, -1, passed ? 0.012 : 0.081, -0.05, 0.05),
                        Measured(measure::kYLocation, 0, -1, passed ? -0.004 : 0.02, -0.05, 0.05)};
  // The mark's left and top edges, in scan pixels.
  const double x = kReferencePatch.left * kScale + 30, y = kReferencePatch.top * kScale + 30;
  stage.marks = {{0, x, y, x, y + 150, "left edge"}, {0, x, y, x + 240, y, "top edge"}};
  return stage;
}

// Bar groups on the two MTF patches; the failed run is blurred in green and
// blue on the first and never reaches the second.
inline StageRecord MtfStage(bool passed) {
  StageRecord stage = TestStage("mtf", passed);
  stage.areas = {Area("X bars 1", kMtfPatches[0], passed ? AreaOutcome::kPassed : AreaOutcome::kFailed),
                 Area("Y bars 1", kMtfPatches[1], passed ? AreaOutcome::kPassed : AreaOutcome::kNotRun)};
  stage.areas[0].linePairsPerInch = 50;
  stage.areas[1].linePairsPerInch = 75;
  // Against the limit of 0.35 the failed run's green 0.21 and blue 0.33 are too low, and red still
  // passes.
  const double measured[3] = {0.62, passed ? 0.58 : 0.21, passed ? 0.55 : 0.33};
  for (int channel = 0; channel < 3; ++channel) {
    stage.measurements.push_back(Measured(measure::kXMtf, 0, channel, measured[channel], 0.35));
    stage.measurements.push_back(Measured(measure::kYMtf, 1, channel, passed ? measured[channel] : NAN, 0.35));
    // Refers to the Y measurement pushed just above, so it has to stay after that line.
    if (!passed) stage.measurements.back().note = "not measured: the X set failed";
  }
  if (!passed) {
    stage.areas[0].picture = Filled(96, 64, kBackground);
    stage.areas[0].savedImage = "C:\\diag\\mtf_0.tif";
  }
  return stage;
}

inline RunHistory History(int runs, bool lastPassed) {
  RunHistory history;
  history.columns = {"X location", "Y location", "X MTF red area 0", "X MTF green area 0", "X MTF blue area 0"};
  for (int r = 0; r < runs; ++r) {
    // Earlier runs fail at r = 3, 8, 13 and so on; the last one takes the verdict asked for, so
    // that it can agree with the run itself.
    const bool passed = r + 1 < runs ? r % 5 != 3 : lastPassed;
    char time[32];
    // One run an hour, with the day kept within 1 to 28: r = 39 gives day 2, hour 15.
    std::snprintf(time, sizeof time, "2026-12-%02d %02d:00:00", 1 + r / 24 % 28, r % 24);
    // One value for each name in columns, in the same order.
    history.rows.push_back({time, "13", passed ? "PASSED" : "FAILED",
                            {0.01 + 0.001 * r, -0.004, 0.62, 0.6 - 0.01 * r, 0.55 - 0.005 * r}});
  }
  return history;
}

inline RunRecord SampleRun(bool referencePassed, bool mtfPassed) {
  const bool passed = referencePassed && mtfPassed;
  RunRecord run;
  run.model = 13;
  run.result = passed ? MR_OKAY : MR_FAILED_TEST;
  run.textFilePath = "C:\\diag\\Diag\\L0001217.txt";
  run.scans = {Scan()};
  run.stages = {ReferenceStage(referencePassed), MtfStage(mtfPassed)};
  run.history = History(8, passed);
  return run;
}

}  // namespace report_test
