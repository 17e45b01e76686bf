#pragma once

#include <cmath>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/mresult.h"
#include "plugin_api/status_sink.h"

// A small 8-bit RGB picture, rows top-down, 3 bytes per pixel, no padding.
struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

// A value a test measured, with the limits it was judged against.
struct MeasurementRecord {
  std::string quantity;  // one of measure:: (plugin_api/measurement_sink.h)
  std::string unit;
  int area = -1;     // the stage's area (index into StageRecord::areas); -1 for none
  int channel = -1;  // 0 red, 1 green, 2 blue; -1 for none
  double value = 0;
  double low = NAN;   // NaN: no limit on that side
  double high = NAN;
  bool passed = true;
  std::string note;  // why the value was not measured; empty when it was
};

// kKept: a test that judges nothing (it keeps the area's picture) ran on it.
enum class AreaOutcome { kPassed, kFailed, kNotRun, kKept };

// One test area of a stage and where it was cut from a scan.
struct AreaRecord {
  std::string label;
  int scan = -1;  // index into RunRecord::scans; -1 when it was not cut from one
  // The area on that scan, in the scan's pixels.
  double left = 0, top = 0, width = 0, height = 0;
  AreaOutcome outcome = AreaOutcome::kNotRun;
  std::string savedImage;  // path of the area's saved TIFF; empty when none
  RgbPicture picture;      // the area at full size, kept for failed stages only
  // A bar group's line pairs (a dark and a light bar) per inch on the
  // target; NaN for an area of no bars.
  double linePairsPerInch = NAN;
};

// A line found by a test (a reference mark's edge), in the scan's pixels.
struct MarkRecord {
  int scan = -1;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::string label;
};

// "red", "green" or "blue"; "" for a value of no channel.
inline std::string_view ChannelName(int channel) {
  constexpr std::string_view kNames[] = {"red", "green", "blue"};
  return channel >= 0 && channel < 3 ? kNames[channel] : std::string_view{};
}

// The name of area `area` (counted from 0) where it has no label of its own.
inline std::string NumberedAreaLabel(int area) { return "area " + std::to_string(area + 1); }

// What one item of a run ended with, as its sink was told.
struct StageRecord {
  std::string name;
  ItemKind kind = ITEM_TEST;
  ItemStatus status = DPF_RUNNING;
  MRESULT code = MR_OKAY;       // the record's code when the item ended
  std::vector<MRESULT> details;  // the record's list of codes, e.g. each failed measurement
  double seconds = 0;
  std::vector<MeasurementRecord> measurements;
  std::vector<AreaRecord> areas;
  std::vector<MarkRecord> marks;
};

// One scan of the run as it was taken, with a thumbnail to draw areas on.
struct ScanRecord {
  std::string name;  // the scan item's name
  int width = 0;     // the scan in pixels
  int height = 0;
  double xResolution = 0;  // dots per inch
  double yResolution = 0;
  // Settings used, as label and value, e.g. {"Resolution", "300 x 300 dpi"}.
  std::vector<std::pair<std::string, std::string>> settings;
  RgbPicture thumbnail;  // the whole scan scaled down; thumbnail pixel = scan pixel * thumbnail.width / width
};

// One earlier run, as history.csv keeps it.
struct HistoryRow {
  std::string time;  // "YYYY-MM-DD HH:MM:SS"
  std::string model;
  std::string verdict;  // "PASSED" or "FAILED"
  std::vector<double> values;  // one per RunHistory::columns; NaN when not measured
};

struct RunHistory {
  std::vector<std::string> columns;  // the measured values' names, e.g. "X location"
  std::vector<HistoryRow> rows;      // oldest first
};

// The label of the stage's area `area`; "" for no area.
inline std::string AreaLabel(const StageRecord& stage, int area) {
  if (area < 0) return "";
  if (static_cast<size_t>(area) < stage.areas.size() && !stage.areas[area].label.empty())
    return stage.areas[area].label;
  return NumberedAreaLabel(area);
}

// What a run reported, kept for the report written beside its text file.
struct RunRecord {
  std::vector<StageRecord> stages;
  std::vector<ScanRecord> scans;
  MRESULT result = MR_OKAY;
  // Where the error record said a stopping code (below MR_FAILED_TEST) came
  // from; empty otherwise.
  std::string stopFile;
  std::string stopKey;
  int model = 0;              // the scanner's model number at the last scan; 0 unknown
  std::string textFilePath;   // empty when no results file was opened
  std::time_t start = 0;
  RunHistory history;  // earlier runs and this one, last
  // What went wrong keeping the run's own files (e.g. a damaged history),
  // for the page to say.
  std::vector<std::string> notes;
};
