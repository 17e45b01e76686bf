/*
 * Turns one run record into an HTML page held in a single string, and writes it to a file whose
 * path is derived from the run's text file. The helpers each return a finished piece of markup and
 * escape the record's texts as they go in, so RunReportHtml joins the pieces as they are and must
 * not escape them again. Charts and pictures come from functions that return an empty string when
 * there is nothing to show. No state is kept here between calls.
 */
#include "runpage/detail/run_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/stop_cause.h"
#include "platform/whole_file.h"
#include "plugin_api/status_sink.h"
#include "runpage/detail/html_text.h"
#include "runpage/detail/report_pictures.h"
#include "runpage/detail/run_history.h"
#include "runpage/detail/run_record_file.h"
#include "scanner/scanner_models.h"

namespace {

// Goes into the page's own head, so no separate stylesheet is needed. The class names are the ones
// the code below writes (passed, failed, kept, time, number, skipped, note); renaming one means
// changing both places.
constexpr std::string_view kStyle =
    "body{font-family:sans-serif;margin:2em;color:#222}"
    "h1{margin:0 0 .2em}.passed{color:#1a7f37}.failed{color:#c62828}.kept{color:#6d4c9f}"
    "table{border-collapse:collapse;margin:1em 0}"
    "th,td{border:1px solid #ccc;padding:.3em .7em;text-align:left}"
    "th{background:#f3f3f3}td.time{text-align:right}"
    "dl{display:grid;grid-template-columns:max-content auto;gap:.2em 1em}dd{margin:0}"
    "td.number{text-align:right;font-variant-numeric:tabular-nums}p.note,td.skipped{color:#8a5a00}";

// The text is escaped but the class goes into the attribute as it is, so callers pass fixed class
// names and never a text from the record.
std::string Cell(std::string_view text, std::string_view cssClass = {}) {
  std::string cell = cssClass.empty() ? "<td>" : "<td class=\"" + std::string(cssClass) + "\">";
  return cell + EscapeHtml(text) + "</td>";
}

std::string CodeText(MRESULT code) { return code == MR_OKAY ? "MR_OKAY" : MResultText(code); }

// The stage's code text, then each code of its record on a line of its own.
std::string CodeTexts(const StageRecord& stage) {
  // Joined by hand because Cell would escape the line breaks. Each code text is escaped on its own
  // instead, and a stage without details gets one line.
  std::string cell = "<td>" + EscapeHtml(CodeText(stage.code));
  for (MRESULT detail : stage.details)
    cell += "<br>" + EscapeHtml(std::to_string(detail) + ", " + CodeText(detail));
  return cell + "</td>";
}

// "passed", "failed", or for a test that judges nothing and kept its areas'
// pictures, what it did.
std::string_view StageResult(const StageRecord& stage) {
  if (stage.status != DPF_PASSED) return "failed";
  // The empty check matters: all_of is true for an empty range, so a passed stage without areas
  // would otherwise be reported as kept.
  const bool kept = !stage.areas.empty() && std::all_of(stage.areas.begin(), stage.areas.end(),
                                                        [](const AreaRecord& a) { return a.outcome == AreaOutcome::kKept; });
  return kept ? kPictureKept : "passed";
}

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", seconds);
  return text;
}

std::string VerdictDetail(const RunRecord& run) {
  if (run.result == MR_OKAY) return "Every stage passed.";
  if (run.result == MR_FAILED_TEST) return "One or more measured tests failed.";
  return "The run stopped: " + StopCause(run.result, run.stopFile, run.stopKey);
}

// "ZQ313, ZQ ColorDesk 313 Pro": the identifier before the comma, the name after.
void DescribeModel(int model, std::string& name, std::string& identification) {
  // Both outputs are overwritten. With the identifier "ZQ313" and model 13 the identification
  // reads "ZQ313 (model number 13)"; without an identifier it is "(model number 13)" alone, so it
  // is never empty.
  const ModelNames names = SplitModelText(model);
  name = names.name;
  identification = names.identifier.empty() ? "" : names.identifier + " ";
  identification += "(model number " + std::to_string(model) + ")";
}

// A measured value or limit; a missing limit is an empty cell.
std::string Value(double value) {
  if (std::isnan(value)) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", value);
  return text;
}

// Every value a test measured beside the limits it was judged against.
std::string MeasurementTable(const StageRecord& stage) {
  // An empty string, not an empty table: RunReportHtml leaves out the stage's heading when no
  // piece has anything to show.
  if (stage.measurements.empty()) return "";
  std::string table = "<table class=\"measurements\">\n"
                      "<tr><th>Value</th><th>Area</th><th>Channel</th><th>Measured</th><th>Low limit</th>"
                      "<th>High limit</th><th>Unit</th><th>Result</th></tr>\n";
  for (const MeasurementRecord& m : stage.measurements) {
    // A value not measured says why in place of a verdict.
    const std::string result = !m.note.empty() ? Cell(m.note, "skipped")
                                               : Cell(m.passed ? "passed" : "failed", m.passed ? "passed" : "failed");
    // The cells must stay in the order of the header row above. A measurement with only a lower
    // limit leaves its high limit cell blank through Value.
    table += "<tr>" + Cell(QuantityLabel(m.quantity)) + Cell(AreaLabel(stage, m.area)) + Cell(ChannelName(m.channel)) +
             Cell(Value(m.value), "number") + Cell(Value(m.low), "number") + Cell(Value(m.high), "number") +
             Cell(m.unit) + result + "</tr>\n";
  }
  return table + "</table>\n";
}

// What each scan was taken with.
std::string ScanSettings(const ScanRecord& scan) {
  std::string list = "<dl class=\"scan\">\n";
  list += "<dt>Size</dt><dd>" + std::to_string(scan.width) + " x " + std::to_string(scan.height) + " pixels</dd>\n";
  for (const auto& [label, value] : scan.settings)
    list += "<dt>" + EscapeHtml(label) + "</dt><dd>" + EscapeHtml(value) + "</dd>\n";
  return list + "</dl>\n";
}

std::string FileName(std::string_view path) {
  const size_t slash = path.find_last_of("\\/");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

std::string RunReportPath(std::string_view textFilePath, int run) { return RunFilePath(textFilePath, run, ".html"); }

std::string RunReportHtml(const RunRecord& run, std::string_view version) {
  // Success is MR_OKAY and nothing else, so a run that was stopped is headed FAILED too, and
  // VerdictDetail says which of the two it was.
  const bool passed = run.result == MR_OKAY;
  const std::string verdictClass = passed ? "passed" : "failed";
  std::string modelName, identification;
  DescribeModel(run.model, modelName, identification);

  std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  page += "<title>Scanner test: " + std::string(passed ? "PASSED" : "FAILED") + "</title>\n";
  page += "<style>" + std::string(kStyle) + "</style>\n</head>\n<body>\n";
  page += "<h1 id=\"verdict\" class=\"" + verdictClass + "\">" + (passed ? "PASSED" : "FAILED") + "</h1>\n";
  page += "<p>" + EscapeHtml(VerdictDetail(run)) + "</p>\n";
  // Which run this is, before anything else: when, on what, by which program.
  page += "<p id=\"run\">" + (run.start > 0 ? EscapeHtml(RunTimeText(run.start)) + " &middot; " : std::string()) +
          EscapeHtml(modelName.empty() ? identification : modelName + ", " + identification) +
          " &middot; scanvet " + EscapeHtml(version) + "</p>\n";
  for (const std::string& note : run.notes) page += "<p class=\"note\">" + EscapeHtml(note) + "</p>\n";

  page += "<table id=\"stages\">\n<tr><th>Item</th><th>Kind</th><th>Result</th><th>Code</th><th>Code text</th>"
          "<th>Time</th></tr>\n";
  for (const StageRecord& stage : run.stages) {
    const bool stagePassed = stage.status == DPF_PASSED;
    // Kept is tested before passed because a stage that kept its pictures also has the status
    // DPF_PASSED and would otherwise take the passed class.
    page += "<tr>" + Cell(stage.name) + Cell(KindWord(stage.kind)) +
            Cell(StageResult(stage), StageResult(stage) == kPictureKept ? "kept" : stagePassed ? "passed" : "failed") +
            Cell(std::to_string(stage.code)) + CodeTexts(stage) + Cell(Seconds(stage.seconds), "time") + "</tr>\n";
  }
  page += "</table>\n";
  if (const std::string trend = TrendChart(run.history, run.stages); !trend.empty())
    page += "<h2>Recent runs</h2>\n" + trend;
  // ScanFigure takes the index and the whole run, since the areas and marks to outline are held by
  // the stages and name their scan by index.
  for (size_t i = 0; i < run.scans.size(); ++i) {
    page += "<h2>Scan " + EscapeHtml(run.scans[i].name) + "</h2>\n";
    page += ScanFigure(run, static_cast<int>(i)) + ScanSettings(run.scans[i]);
  }
  for (const StageRecord& stage : run.stages) {
    // These pieces are joined first so that a stage with nothing measured or pictured gets no
    // heading at all.
    const std::string section =
        OffsetChart(stage) + MtfChart(run, stage) + MeasurementTable(stage) + AreaPictures(stage);
    if (!section.empty()) page += "<h2>" + EscapeHtml(stage.name) + ": measured values</h2>\n" + section;
  }

  page += "<h2>Scanner and program</h2>\n<dl>\n<dt>Scanner model</dt><dd>" + EscapeHtml(modelName) + "</dd>\n";
  page += "<dt>Identification</dt><dd>" + EscapeHtml(identification) + "</dd>\n";
  page += "<dt>Results file</dt><dd>" + EscapeHtml(FileName(run.textFilePath)) + "</dd>\n";
  page += "<dt>Program</dt><dd>scanvet " + EscapeHtml(version) + "</dd>\n</dl>\n";
  page += "</body>\n</html>\n";
  return page;
}

bool WriteRunReport(const RunRecord& run, std::string_view version, int ordinal) {
  // The report's path is derived from the text file's path, so without one there is no place to
  // write and the result is false. Otherwise the result is that of the file write.
  if (run.textFilePath.empty()) return false;
  return platform::ReplaceWholeFile(RunReportPath(run.textFilePath, ordinal), RunReportHtml(run, version));
}
