// The whole good run as a user starts it: scanvet --batch in a fresh
// installation, process start to exit, on one core, next to a program that
// only starts and exits, started the same way. Where the time goes
// comes from the same run cut short: installations whose configuration
// stops after start-up, after the scan, after each test. Beside it, what
// keeping the run costs inside it: the scan's thumbnail, and the history
// line, record and page written from the record of a real good run.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/diagnostics_run.h"
#include "bench/bench_report.h"
#include "bench/scan_image.h"
#include "imaging/bitmap.h"
#include "imaging/crop_op.h"
#include "platform/whole_file.h"
#include "runpage/detail/run_record_file.h"
#include "testhandler/scaled_picture.h"
#include "testsupport/run_command.h"
#include "testsupport/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The configuration's head and its items, as shipped.
constexpr const char* kHead =
    "params \\util\\\nexe \\\ntarget \\util\\target.txt\nind_target \\util\\indtarg.prm\n"
    "debug c:\\diag\\\nlogger \\util\\logger.ini\n";
const std::vector<std::string> kItems = {"scan tophigh.scr", "test refernce.cfg", "test mtf.cfg",
                                         "test color.cfg"};

// One installation per stage: stage 0 runs no item, stage n the first n.
struct Stage {
  std::string name;
  std::string label;
  fs::path folder;
};

std::vector<Stage> MakeStages(const TempFolder& root) {
  const fs::path shipped = root.Path() / "dist";
  CommandResult install = RunCommand(
      Quote(CMAKE_COMMAND) + " --install " + Quote(BUILD_DIR) + " --prefix " + Quote(shipped.string()),
      root.Path());
  if (install.exitCode != 0) {
    std::fprintf(stderr, "cannot install: %s%s", install.out.c_str(), install.err.c_str());
    return {};
  }
  const std::vector<std::pair<std::string, std::string>> names = {
      {"start_up", "loading and start-up, results file"},
      {"scan", "scan with rendering"},
      {"reference_test", "reference-mark test"},
      {"mtf_test", "MTF test"},
      {"colour_test", "colour test (cut, ScanImg.tif)"}};
  std::vector<Stage> stages;
  for (size_t items = 0; items < names.size(); ++items) {
    Stage stage{names[items].first, names[items].second, root.Path() / names[items].first};
    fs::copy(shipped, stage.folder, fs::copy_options::recursive);
    std::string config = kHead;
    for (size_t i = 0; i < items; ++i) config += kItems[i] + "\n";
    std::ofstream(stage.folder / "util" / "testy.alf", std::ios::binary) << config;
    stages.push_back(stage);
  }
  return stages;
}

// `program` is started from the installation folder as a user starts scanvet.
void BM_Process(benchmark::State& state, const fs::path& folder, const std::string& program,
                const std::string& arguments) {
  const std::string command = "cd " + Quote(folder.string()) +
                              " && rm -rf diag && ZQSCAN_PROFILE=good taskset -c 0 ./" + program + " " +
                              arguments;
  for (auto _ : state) {
    CommandResult run = RunCommand(command, folder.parent_path());
    if (run.exitCode != 0) {
      state.SkipWithError(("exit code " + std::to_string(run.exitCode) + ": " + run.out).c_str());
      return;
    }
  }
}

// The record the good run kept beside its results file; empty when none.
RunRecord GoodRunRecord(const fs::path& folder) {
  RunRecord run;
  for (const auto& entry : fs::recursive_directory_iterator(folder / "diag"))
    if (entry.path().extension() == ".record") {
      std::string text, version, problem;
      if (platform::ReadWholeFile(entry.path().string(), text)) ParseRunRecord(text, run, version, problem);
    }
  return run;
}

// As many pixels as the shipped scan: 3.4 x 2.9 inches at 300 dpi, 24-bit colour.
std::unique_ptr<MBitmap> ShippedScan() {
  MCropOp crop;
  crop.SetUnits(CROPUNITS_PIXELS);
  crop.SetRect(0.0f, 0.0f, 1020.0f, 870.0f);
  MBitmap* cut = nullptr;
  if (crop.Process(const_cast<MBitmap*>(&ScanImage()), &cut) != MR_OKAY) return nullptr;
  return std::unique_ptr<MBitmap>(cut);
}

}  // namespace

int main(int argc, char** argv) {
  TempFolder root;
  const std::vector<Stage> stages = MakeStages(root);
  if (stages.empty()) return 1;
  // The peer: a program that only starts and exits, started the same way.
  const std::string justExit = "just_exit";
  fs::copy_file(JUST_EXIT_PATH, stages.front().folder / justExit);
  Register("process_start", [&](benchmark::State& s) { BM_Process(s, stages.front().folder, justExit, ""); });
  for (const Stage& stage : stages)
    Register(stage.name, [&](benchmark::State& s) { BM_Process(s, stage.folder, "scanvet", "--batch"); });

  // Keeping the run, in this process, on what the good run recorded.
  const fs::path goodFolder = stages.back().folder;
  RunCommand("cd " + Quote(goodFolder.string()) + " && ZQSCAN_PROFILE=good ./scanvet --batch", root.Path());
  const RunRecord good = GoodRunRecord(goodFolder);
  const fs::path keptIn = root.Path() / "kept";
  fs::create_directories(keptIn);
  Register("keep_run", [&](benchmark::State& s) {
    if (good.stages.empty()) {
      s.SkipWithError("the good run kept no record");
      return;
    }
    RunRecord run = good;
    run.textFilePath = (keptIn / "L0001200.txt").string();
    for (auto _ : s) {
      fs::remove(keptIn / "history.csv");
      benchmark::DoNotOptimize(KeepRun(run, "bench"));
    }
  });
  std::unique_ptr<MBitmap> shipped = ShippedScan();
  Register("thumbnail_shipped_scan", [&](benchmark::State& s) {
    for (auto _ : s) benchmark::DoNotOptimize(ScaledPicture(*shipped, 800));
  });
  Register("thumbnail_full_bed_600dpi", [&](benchmark::State& s) {
    for (auto _ : s) benchmark::DoNotOptimize(ScaledPicture(const_cast<MBitmap&>(ScanImage()), 800));
  });
  BestTimes times;
  RunBenchmarks(argc, argv, times);

  const double whole = times.Ms(stages.back().name);
  std::printf("\nWhere the time of the good run goes (best of the repetitions, one core)\n");
  std::printf("%-40s %9s %7s\n", "stage", "ms", "share");
  double before = times.Ms("process_start");
  std::printf("%-40s %9.1f %6.0f%%\n", "start and exit of an empty program", before,
              100.0 * before / whole);
  for (const Stage& stage : stages) {
    const double until = times.Ms(stage.name);
    std::printf("%-40s %9.1f %6.0f%%\n", stage.label.c_str(), until - before, 100.0 * (until - before) / whole);
    before = until;
  }
  std::printf("%-40s %9.1f  goal 500 ms: %s\n", "whole run, process start to exit", whole,
              whole > 0.0 && whole <= 500.0 ? "MET" : "MISSED");
  const double kept = times.Ms("keep_run") + times.Ms("thumbnail_shipped_scan");
  std::printf("\nWhat keeping the run adds to it (best of the repetitions, one core)\n");
  std::printf("%-40s %9.2f\n", "thumbnail of the shipped 300 dpi scan", times.Ms("thumbnail_shipped_scan"));
  std::printf("%-40s %9.2f\n", "history line, record and page", times.Ms("keep_run"));
  std::printf("%-40s %9.2f  goal 50 ms: %s\n", "added to the run", kept,
              kept > 0.0 && kept <= 50.0 ? "MET" : "MISSED");
  std::printf("%-40s %9.2f  (information)\n", "thumbnail of a full bed at 600 dpi",
              times.Ms("thumbnail_full_bed_600dpi"));
  PrintGoalTable("Whole good run; peer: a program that only starts and exits (information)", times,
                 {{"scanvet --batch, good", stages.back().name, "process_start", 0.0, ""}});
  return 0;
}
