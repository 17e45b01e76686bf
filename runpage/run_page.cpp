#include "runpage/run_page.h"

#include "platform/file_system.h"
#include "platform/whole_file.h"
#include "runpage/detail/run_history.h"
#include "runpage/detail/run_record_file.h"
#include "runpage/detail/run_report.h"

namespace {

bool Exists(const std::string& path) {
  platform::FileStatus status;
  return platform::GetFileStatus(path, status);
}

// Whether an earlier run written to the results file kept its page or its
// record under `run`.
bool Taken(std::string_view textFilePath, int run) {
  return Exists(RunRecordPath(textFilePath, run)) || Exists(RunReportPath(textFilePath, run));
}

}  // namespace

RunFiles KeepRun(RunRecord run, std::string_view version) {
  RunFiles files;
  if (run.textFilePath.empty()) return files;
  std::string note;
  run.history = AddToHistory(HistoryPath(run.textFilePath), run, note);
  if (!note.empty()) run.notes.push_back(note);
  // Runs in the same minute append to one results file; each keeps its own
  // page and record under the first name no earlier run took.
  int ordinal = 1;
  while (Taken(run.textFilePath, ordinal)) ++ordinal;
  if (!platform::ReplaceWholeFile(RunRecordPath(run.textFilePath, ordinal), RunRecordText(run, version)))
    run.notes.push_back("The run's record could not be written; its page cannot be made again.");
  if (WriteRunReport(run, version, ordinal)) files.report = RunReportPath(run.textFilePath, ordinal);
  files.notes = run.notes;
  return files;
}

bool RebuildRunReports(std::string_view textFilePath, std::vector<std::string>& reportPaths, std::string& message) {
  reportPaths.clear();
  message.clear();
  for (int ordinal = 1; ordinal == 1 || Taken(textFilePath, ordinal); ++ordinal) {
    const std::string recordPath = RunRecordPath(textFilePath, ordinal);
    std::string problem, text;
    RunRecord run;
    std::string version;
    if (!platform::ReadWholeFile(recordPath, text)) {
      problem = "cannot read the run's record " + recordPath;
    } else if (!ParseRunRecord(text, run, version, problem)) {
      problem = "the run's record " + recordPath + " is damaged (" + problem + ")";
    } else {
      // The page goes where the results file is now, wherever the run wrote it.
      run.textFilePath = std::string(textFilePath);
      if (WriteRunReport(run, version, ordinal))
        reportPaths.push_back(RunReportPath(textFilePath, ordinal));
      else
        problem = "cannot write " + RunReportPath(textFilePath, ordinal);
    }
    if (!problem.empty()) message += (message.empty() ? "" : "; ") + problem;
  }
  return message.empty();
}
