#pragma once

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "testhandler/run_record.h"

// The pictures of a run's page, each an HTML fragment that stands alone:
// inline SVG and PNG pictures as data: URIs, no script, no network. Each is
// empty when there is nothing to draw.

// What the page says of a test, or of its areas, that judged nothing and
// kept the areas' pictures (the image-save test).
inline constexpr char kPictureKept[] = "picture kept";

// A measured quantity as the page names it: the colour balance ("X
// red/green" in the record and the history) reads "X (red - green) / green".
std::string QuantityLabel(std::string_view quantity);

// The scan's thumbnail with the test areas cut from it outlined (green
// passed, red failed, grey not run) and labelled, and the reference marks'
// edges found on it; a caption with the scan's name and size.
std::string ScanFigure(const RunRecord& run, int scan);

// The stage's X and Y MTF per channel and bar group against their limits,
// each group named by its bars' frequency: line pairs per inch on the target
// and cycles per pixel at the resolution of the scan of `run` it was cut from.
std::string MtfChart(const RunRecord& run, const StageRecord& stage);

// Where the stage's reference mark was found against its place, in the
// scan's directions (inches, x right, y down), and what to do about it. The
// test's locations count the other way round (location = -(found - nominal)
// - delta), so a mark found left of its place has a positive X location.
struct MarkShift {
  double by[2] = {NAN, NAN};  // right, down; NaN where not measured
  double low[2] = {NAN, NAN};  // the allowed shift in the same directions
  double high[2] = {NAN, NAN};
  std::string found;   // e.g. "Found 0.20 inch left of and 0.15 inch below its place."
  std::string advice;  // how to move the sheet when a location is out of range; else empty
};
MarkShift ShiftOfMark(const StageRecord& stage);

// Where the stage's reference mark was found against the allowed box, in
// inches as the scan shows it, with how to move the sheet.
std::string OffsetChart(const StageRecord& stage);

// The pictures the stage kept of its areas, enlarged to a readable size,
// each with its label and the measurements that failed on it.
std::string AreaPictures(const StageRecord& stage);

// Small charts of the key values over the last runs, failed runs marked,
// with the limits that `stages` (this run's) judged them against; empty
// with fewer than two runs.
std::string TrendChart(const RunHistory& history, const std::vector<StageRecord>& stages);
