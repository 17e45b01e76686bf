// What a run keeps for its report: the scans as they were taken and, per
// test, its areas on those scans with the plug-in's findings.
#include <cmath>
#include <cstdio>
#include <string>

#include "common/param_file.h"
#include "imaging/bitmap.h"
#include "testhandler/scaled_picture.h"
#include "testhandler/test_handler.h"

namespace {

// Long side of a scan's thumbnail and of a failed area's picture, in pixels.
constexpr int kThumbnailSide = 800;
constexpr int kAreaPictureSide = 512;

std::string Format(const char* format, double a, double b, double c = 0, double d = 0) {
  char text[128];
  std::snprintf(text, sizeof text, format, a, b, c, d);
  return text;
}

std::string DataType(const MBitmap& image) {
  const char* kind = "grey";
  if (image.GetPixelType() == BITMAPTYPE_RGB) kind = "RGB";
  if (image.GetPixelType() == BITMAPTYPE_XRGB) kind = "RGB, padded";
  if (image.GetPixelType() == BITMAPTYPE_PALETTE) kind = "colour table";
  return std::string(kind) + ", " + std::to_string(image.GetBitsPerSample()) + " bits per sample";
}

// The bars per inch of the target description's element `element`
// ("line_pairs_per_inch=50" under its "[x_bars_2]"); NaN when it names none.
double LinePairsPerInch(const std::string& targetPath, const std::string& element) {
  ErrorInfo ignored;
  ClearErrorInfo(ignored);
  ParamFile file(targetPath.c_str(), &ignored);
  float value = NAN;
  if (file.Status() == MR_OKAY) file.GetFloat(("[" + element + "]").c_str(), "line_pairs_per_inch", value);
  return value > 0.0f ? value : NAN;
}

// Image pixels per pixel of `of` along each axis, 1 when a resolution is unknown.
double Ratio(float to, float of) { return to > 0.0f && of > 0.0f ? double{to} / of : 1.0; }

}  // namespace

void TestHandler::RecordScans(const ActionItem& item, int model) {
  m_firstScan = m_areas.Count() > 0 ? static_cast<int>(m_lastRun.scans.size()) : -1;
  for (int slot = 0; slot < m_areas.Count(); ++slot) {
    MBitmap* image = m_areas.Slots()[slot];
    if (!image) continue;
    ScanRecord& scan = m_lastRun.scans.emplace_back();
    scan.name = m_areas.Count() > 1 ? item.name + " " + std::to_string(slot + 1) : item.name;
    scan.width = image->GetWidth();
    scan.height = image->GetHeight();
    scan.xResolution = image->GetXResolution();
    scan.yResolution = image->GetYResolution();
    const double left = image->GetXOrigin();
    const double top = image->GetYOrigin();
    const double right = left + scan.width / Ratio(image->GetXResolution(), 1.0f);
    const double bottom = top + scan.height / Ratio(image->GetYResolution(), 1.0f);
    scan.settings = {{"Resolution", Format("%g x %g dpi", scan.xResolution, scan.yResolution)},
                     {"Data type", DataType(*image)},
                     {"Window", Format("%.3f, %.3f to %.3f, %.3f in", left, top, right, bottom)}};
    if (IsScanKind(item.kind)) {
      scan.settings.emplace_back("Scanner model number", std::to_string(model));
    } else {
      scan.settings.emplace_back("File", item.configFile);
    }
    scan.thumbnail = ScaledPicture(*image, kThumbnailSide);
  }
}

void TestHandler::RecordAreas(int count, MBitmap* const areas[], const TestAreaSource::AreaSource sources[],
                              StageMeasurements& found, const ErrorInfo& errors, bool tested,
                              bool passed, const std::vector<std::string>& saved) {
  // Scan pixels per area pixel, by area.
  std::vector<double> xScale(static_cast<size_t>(count), 1.0), yScale(static_cast<size_t>(count), 1.0);
  m_stage.areas.assign(static_cast<size_t>(count), AreaRecord{});
  for (int i = 0; i < count; ++i) {
    AreaRecord& area = m_stage.areas[i];
    area.label = sources[i].element.empty() ? NumberedAreaLabel(i) : sources[i].element;
    if (!sources[i].element.empty()) area.linePairsPerInch = LinePairsPerInch(m_targetPath, sources[i].element);
    if (i < static_cast<int>(saved.size())) area.savedImage = saved[i];
    if (!areas[i]) continue;
    if (tested) area.outcome = AreaOutcome::kPassed;
    const int slot = sources[i].slot;
    const MBitmap* scan = slot >= 0 ? m_areas.Slots()[slot] : nullptr;
    if (!scan || m_firstScan < 0) continue;
    area.scan = m_firstScan + slot;
    xScale[i] = Ratio(scan->GetXResolution(), areas[i]->GetXResolution());
    yScale[i] = Ratio(scan->GetYResolution(), areas[i]->GetYResolution());
    area.left = std::round((double{areas[i]->GetXOrigin()} - scan->GetXOrigin()) * scan->GetXResolution());
    area.top = std::round((double{areas[i]->GetYOrigin()} - scan->GetYOrigin()) * scan->GetYResolution());
    area.width = areas[i]->GetWidth() * xScale[i];
    area.height = areas[i]->GetHeight() * yScale[i];
  }

  // A plug-in that places its values on areas measured only those: the
  // others were not reached (the MTF test skips its Y set after a failed X
  // set, and says so in the values' notes).
  std::vector<bool> measured(static_cast<size_t>(count), false);
  bool placed = false;
  for (const MeasurementRecord& measurement : found.Measurements()) {
    if (measurement.area < 0 || measurement.area >= count) continue;
    placed = true;
    if (measurement.note.empty()) measured[measurement.area] = true;
  }
  // A test that passed and handed back nothing judged nothing the program
  // can tell: it kept its areas' pictures (the image-save test).
  const bool kept = tested && passed && found.Measurements().empty() && found.Marks().empty();
  for (int i = 0; i < count && kept; ++i)
    if (areas[i]) m_stage.areas[i].outcome = AreaOutcome::kKept;
  for (int i = 0; i < count && placed; ++i)
    if (!measured[i]) m_stage.areas[i].outcome = AreaOutcome::kNotRun;

  auto fail = [&](int index) {
    if (!tested || index < 0 || index >= count || !areas[index]) return false;
    m_stage.areas[index].outcome = AreaOutcome::kFailed;
    return true;
  };
  bool singledOut = false;
  for (const MeasurementRecord& measurement : found.Measurements())
    if (!measurement.passed) singledOut = fail(measurement.area) || singledOut;
  // A plug-in that records its values names the failed areas by them; the
  // list of the error record counts areas its own way (the MTF test counts
  // within each set), so it only speaks for plug-ins that record nothing.
  if (found.Measurements().empty()) {
    for (int i = 0; i < errors.areaCount && i < ErrorInfo::kMaxEntries; ++i)
      singledOut = fail(errors.failedAreas[i]) || singledOut;
  }
  for (int i = 0; i < count; ++i) {
    if (!areas[i]) continue;
    // A failed test that names no area failed on all of them.
    if (tested && !passed && !singledOut && (!placed || measured[i])) m_stage.areas[i].outcome = AreaOutcome::kFailed;
    if (!passed) m_stage.areas[i].picture = ScaledPicture(*areas[i], kAreaPictureSide);
  }

  for (const StageMeasurements::AreaMark& mark : found.Marks()) {
    if (mark.area < 0 || mark.area >= count || m_stage.areas[mark.area].scan < 0) continue;
    const AreaRecord& area = m_stage.areas[mark.area];
    MarkRecord line = mark.line;
    line.scan = area.scan;
    line.x0 = area.left + line.x0 * xScale[mark.area];
    line.x1 = area.left + line.x1 * xScale[mark.area];
    line.y0 = area.top + line.y0 * yScale[mark.area];
    line.y1 = area.top + line.y1 * yScale[mark.area];
    m_stage.marks.push_back(std::move(line));
  }
  m_stage.measurements = std::move(found.Measurements());
}
