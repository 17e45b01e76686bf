#include "runpage/run_page.h"

#include "platform/whole_file.h"
#include "runpage/detail/run_history.h"
#include "runpage/detail/run_record_file.h"
#include "runpage/detail/run_report.h"

RunFiles KeepRun(RunRecord run, std::string_view version) {
  RunFiles files;
  if (run.textFilePath.empty()) return files;
  std::string note;
  run.history = AddToHistory(HistoryPath(run.textFilePath), run, note);
  if (!note.empty()) run.notes.push_back(note);
  if (!ReplaceWholeFile(RunRecordPath(run.textFilePath), RunRecordText(run, version)))
    run.notes.push_back("The run's record could not be written; its page cannot be made again.");
  if (WriteRunReport(run, version)) files.report = RunReportPath(run.textFilePath);
  files.notes = run.notes;
  return files;
}

bool RebuildRunReport(std::string_view textFilePath, std::string& reportPath, std::string& message) {
  const std::string recordPath = RunRecordPath(textFilePath);
  std::string text;
  if (!ReadWholeFile(recordPath, text)) {
    message = "cannot read the run's record " + recordPath;
    return false;
  }
  RunRecord run;
  std::string version, problem;
  if (!ParseRunRecord(text, run, version, problem)) {
    message = "the run's record " + recordPath + " is damaged (" + problem + ")";
    return false;
  }
  // The page goes where the results file is now, wherever the run wrote it.
  run.textFilePath = std::string(textFilePath);
  if (!WriteRunReport(run, version)) {
    message = "cannot write " + RunReportPath(textFilePath);
    return false;
  }
  reportPath = RunReportPath(textFilePath);
  return true;
}
