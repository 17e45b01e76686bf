#pragma once

#include <string>

#include "testhandler/run_record.h"

// The pictures of a run's page, each an HTML fragment that stands alone:
// inline SVG and PNG pictures as data: URIs, no script, no network. Each is
// empty when there is nothing to draw.

// The scan's thumbnail with the test areas cut from it outlined (green
// passed, red failed, grey not run) and labelled, and the reference marks'
// edges found on it; a caption with the scan's name and size.
std::string ScanFigure(const RunRecord& run, int scan);

// The stage's X and Y MTF per channel and bar group against their limits.
std::string MtfChart(const StageRecord& stage);

// The stage's X and Y location against the allowed box, in inches.
std::string OffsetChart(const StageRecord& stage);

// The pictures the stage kept of its areas, enlarged to a readable size,
// each with its label and the measurements that failed on it.
std::string AreaPictures(const StageRecord& stage);

// Small charts of the key values over the last runs, failed runs marked;
// empty with fewer than two runs.
std::string TrendChart(const RunHistory& history);
