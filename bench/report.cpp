// The pictures of a run's page, built from the record of a realistic run:
// a 300 dpi target scan with an 800 pixel thumbnail, a reference stage, an
// MTF stage of ten bar groups that failed and kept two 300 x 300 area
// pictures, and thirty runs of history. The whole page may add at most 50 ms
// to a run. Peer, for information: the thumbnail's PNG alone.
#include <cmath>
#include <cstdio>
#include <string>

#include "bench/bench_report.h"
#include "bench/scan_image.h"
#include "imaging/bitmap.h"
#include "imaging/png_writer.h"
#include "plugin_api/measurement_sink.h"
#include "runpage/detail/report_pictures.h"

namespace {

// The scan: the top-right 8 x 6 inches of the bed at 300 dpi.
constexpr int kWidth = 2400, kHeight = 1800;
constexpr int kThumbnailWidth = 800;
constexpr int kBarGroups = 10;
constexpr int kHistoryRuns = 30;

// A part of the shared 600 dpi scan, every `step`-th pixel.
RgbPicture Sampled(int left, int top, int width, int height, int step) {
  // The caller keeps the part inside the scan, as nothing is clipped here: the last pixel read is
  // left + (width - 1) * step across and top + (height - 1) * step down.
  const MBitmap& scan = ScanImage();
  RgbPicture picture{width, height, {}};
  picture.pixels.reserve(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    const uint8_t* line = scan.GetData() + static_cast<size_t>(top + y * step) * scan.GetBytesPerLine();
    for (int x = 0; x < width; ++x) {
      const uint8_t* pixel = line + static_cast<size_t>(left + x * step) * 3;
      picture.pixels.insert(picture.pixels.end(), pixel, pixel + 3);
    }
  }
  return picture;
}

MeasurementRecord Measured(const char* quantity, const char* unit, int area, int channel, double value, double low,
                           double high) {
  // The negated comparisons let a NaN limit stand for no limit, since comparing with NaN is false:
  // 0.54 with low 0.35 and high NaN passes, 0.3 fails.
  return {quantity, unit, area, channel, value, low, high, !(value < low) && !(value > high), ""};
}

RunRecord RealisticRun() {
  RunRecord run;
  run.model = 13;
  run.result = MR_FAILED_TEST;
  run.textFilePath = "C:\\diag\\Diag\\L0001217.txt";

  ScanRecord scan;
  scan.name = "Top_High_Res";
  scan.width = kWidth;
  scan.height = kHeight;
  scan.xResolution = scan.yResolution = 300;
  scan.settings = {{"Resolution", "300 x 300 dpi"}, {"Data type", "24-bit colour"}};
  // 600 dpi to 300 dpi to the thumbnail: every sixth pixel.
  const int step = 2 * kWidth / kThumbnailWidth;
  scan.thumbnail = Sampled(kScanWidth - 2 * kWidth, 0, kThumbnailWidth, kThumbnailWidth * kHeight / kWidth, step);
  run.scans = {scan};

  StageRecord reference;
  reference.name = "refernce";
  reference.status = DPF_PASSED;
  reference.areas = {{"reference mark", 0, 2100, 150, 240, 240, AreaOutcome::kPassed, "", {}, NAN}};
  reference.measurements = {Measured(measure::kXLocation, "inch", 0, -1, 0.012, -0.05, 0.05),
                            Measured(measure::kYLocation, "inch", 0, -1, -0.004, -0.05, 0.05)};
  reference.marks = {{0, 2160, 180, 2160, 360, "left edge"}, {0, 2160, 180, 2310, 180, "top edge"}};

  StageRecord mtf;
  mtf.name = "mtf";
  mtf.status = DPF_FAILED;
  mtf.code = MR_FAILED_TEST;
  int pictures = 0;
  for (int g = 0; g < kBarGroups; ++g) {
    const bool blurred = g % 4 == 1;
    AreaRecord area{"bars " + std::to_string(g + 1), 0, 200.0 + 200 * (g % 5), 600.0 + 400 * (g / 5), 150, 300,
                    blurred ? AreaOutcome::kFailed : AreaOutcome::kPassed, "", {}, 50.0 + 25 * (g % 2)};
    // The counter moves only for failed groups, because && stops at the first false: g = 1 and g =
    // 5 get pictures, from columns 1300 and 2500, and g = 9 fails without one.
    if (blurred && pictures++ < 2) area.picture = Sampled(1000 + 300 * g, 1000, 300, 300, 1);
    mtf.areas.push_back(area);
    // A failed group measures 0.20, 0.25 and 0.30, below the limit of 0.35; a passed one 0.60,
    // 0.57 and 0.54.
    for (int channel = 0; channel < 3; ++channel)
      mtf.measurements.push_back(Measured(g < 5 ? measure::kXMtf : measure::kYMtf, "", g, channel,
                                          blurred ? 0.2 + 0.05 * channel : 0.6 - 0.03 * channel, 0.35, NAN));
  }
  run.stages = {reference, mtf};

  // Two location columns and 10 x 3 MTF columns make 32, split as the measurements are: X for the
  // first five groups, Y for the rest.
  run.history.columns = {measure::kXLocation, measure::kYLocation};
  for (int g = 0; g < kBarGroups; ++g)
    for (const char* channel : {"red", "green", "blue"})
      run.history.columns.push_back(std::string(g < 5 ? measure::kXMtf : measure::kYMtf) + " " + channel +
                                    " bars " + std::to_string(g + 1));
  for (int r = 0; r < kHistoryRuns; ++r) {
    // Days run from 10 to 29 and start over at r = 20; rows 6, 13, 20 and 27 failed.
    HistoryRow row{"2026-12-" + std::to_string(10 + r % 20) + " 09:30:00", "13", r % 7 == 6 ? "FAILED" : "PASSED",
                   {}};
    // One value for each column, in column order. The sine keeps them between 0.49 and 0.51 and
    // the same from run to run.
    for (size_t c = 0; c < run.history.columns.size(); ++c) row.values.push_back(0.5 + 0.01 * std::sin(r + c));
    run.history.rows.push_back(row);
  }
  return run;
}

std::string AllPictures(const RunRecord& run) {
  std::string html;
  for (size_t scan = 0; scan < run.scans.size(); ++scan) html += ScanFigure(run, static_cast<int>(scan));
  for (const StageRecord& stage : run.stages) html += OffsetChart(stage) + MtfChart(run, stage) + AreaPictures(stage);
  return html + TrendChart(run.history, run.stages);
}

}  // namespace

int main(int argc, char** argv) {
  // The lambdas below hold run and bytes by reference and are called from RunBenchmarks, so both
  // must live until it returns. Building the record here also draws the shared scan outside the
  // timed loops.
  const RunRecord run = RealisticRun();
  size_t bytes = 0;
  Register("report_pictures", [&](benchmark::State& state) {
    for (auto _ : state) bytes = AllPictures(run).size();
  });
  Register("thumbnail_png", [&](benchmark::State& state) {
    const RgbPicture& thumbnail = run.scans[0].thumbnail;
    std::vector<uint8_t> png;
    for (auto _ : state) {
      // Sampled packs its lines without padding, so a line is 800 * 3 = 2400 bytes.
      EncodePng({thumbnail.pixels.data(), thumbnail.width, thumbnail.height, static_cast<size_t>(thumbnail.width) * 3,
                 PngSamples::kRgb},
                png);
      benchmark::DoNotOptimize(png.data());
    }
  });
  BestTimes times;
  RunBenchmarks(argc, argv, times);

  const double pictures = times.Ms("report_pictures");
  std::printf("\nThe run's pictures: %.0f kB of HTML\n", bytes / 1024.0);
  // A benchmark that did not run has the time 0, which must not count as met.
  std::printf("%-40s %9.2f  goal at most 50 ms: %s\n", "all pictures of a realistic run", pictures,
              pictures > 0.0 && pictures <= 50.0 ? "MET" : "MISSED");
  PrintGoalTable("The run's pictures; peer: the thumbnail's PNG (information)", times,
                 {{"pictures / thumbnail PNG", "report_pictures", "thumbnail_png", 0.0, ""}});
  return 0;
}
