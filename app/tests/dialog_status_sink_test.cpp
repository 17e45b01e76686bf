/*
 * Checks the one-line text that ComposeStatusLine makes of an item's name, kind, status and error
 * record, and the way DialogStatusSink hands it on. The first tests call ComposeStatusLine
 * directly; the later ones drive a sink whose logger and listener only record what they receive.
 * Comparing the whole recordings also shows that nothing extra was sent, since one stray line
 * would make the lists differ.
 */
#include "app/dialog_status_sink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plugin_api/result_logger.h"

namespace {

// Clearing comes before the setters, as it would wipe what they wrote; the defaults make a record
// with no error.
ErrorInfo Errors(MRESULT code = MR_OKAY, const char* file = "", const char* key = "") {
  ErrorInfo errors;
  ClearErrorInfo(errors);
  errors.code = code;
  SetErrorFile(errors, file);
  SetErrorKey(errors, key);
  return errors;
}

TEST(StatusLine, NamesKindStatusCodeFileAndKey) {
  EXPECT_EQ(ComposeStatusLine("Top_High_Res", ITEM_SCAN, DPF_RUNNING, Errors()),
            "Top_High_Res, SCAN, DPF_RUNNING, MR_OKAY, , ");
  EXPECT_EQ(ComposeStatusLine("refernce", ITEM_TEST, DPF_FAILED, Errors(MR_REFERENCE_TEST_FAILED, "C:\\f", "k")),
            "refernce, TEST, DPF_FAILED, MR_REFERENCE_TEST_FAILED, C:\\f, k");
  // Some codes show as a sentence instead of their constant's name.
  EXPECT_EQ(ComposeStatusLine("x", ITEM_READFILE, DPF_ABORTED, Errors(MR_FILE_NOT_FOUND)),
            "x, READFILE, DPF_ABORTED, Sorry, the file could not be found, , ");
  EXPECT_EQ(ComposeStatusLine("x", ITEM_REQTEST, DPF_PASSED, Errors()), "x, REQTEST, DPF_PASSED, MR_OKAY, , ");
  EXPECT_EQ(ComposeStatusLine("x", ITEM_REQSCAN, DPF_PASSED, Errors()), "x, REQSCAN, DPF_PASSED, MR_OKAY, , ");
}

TEST(StatusLine, UnknownKindOrStatusLeavesItsPlaceEmpty) {
  // Neither value has a name; the commas stay, so file and key keep their places.
  EXPECT_EQ(ComposeStatusLine("x", static_cast<ItemKind>(0), static_cast<ItemStatus>(4), Errors()),
            "x, , , MR_OKAY, , ");
  EXPECT_EQ(ComposeStatusLine(nullptr, static_cast<ItemKind>(6), static_cast<ItemStatus>(-1), Errors()),
            ", , , MR_OKAY, , ");
}

// The longest line is 255 characters, however long the name, file and key.
TEST(StatusLine, LongLinesAreCutAt255) {
  const std::string name(300, 'n');
  const std::string line = ComposeStatusLine(name.c_str(), ITEM_TEST, DPF_PASSED, Errors());
  EXPECT_EQ(line, name.substr(0, 255));

  // "mtf, TEST, DPF_FAILED, MR_OKAY, " takes 32 characters, so 223 of the file's characters fit
  // and the key is cut off whole.
  ErrorInfo errors = Errors(MR_OKAY, std::string(255, 'f').c_str(), std::string(79, 'k').c_str());
  const std::string full = ComposeStatusLine("mtf", ITEM_TEST, DPF_FAILED, errors);
  EXPECT_EQ(full.size(), 255u);
  EXPECT_EQ(full.substr(0, 36), "mtf, TEST, DPF_FAILED, MR_OKAY, ffff");
}

// A plug-in may fill the record's texts to the last byte.
TEST(StatusLine, TextsWithoutTheirEndStopAtTheirField) {
  ErrorInfo errors = Errors();
  // No NUL remains in either field, so only the field's size can end the text. After the 30
  // characters of "a, TEST, DPF_FAILED, MR_OKAY, " the file fills the other 225; a small k could
  // come only from the key.
  std::memset(errors.key, 'k', sizeof errors.key);
  std::memset(errors.file, 'f', sizeof errors.file);
  const std::string line = ComposeStatusLine("a", ITEM_TEST, DPF_FAILED, errors);
  EXPECT_EQ(line.size(), 255u);
  EXPECT_EQ(line.find('k'), std::string::npos) << "the file alone fills the line";
}

class RecordingLogger : public ResultLogger {
 public:
  void ReadSettings(const char*, ErrorInfo&) override {}
  MRESULT WriteLine(const char* text) override {
    lines.emplace_back(text);
    return MR_OKAY;
  }
  bool SaveToTextFile() const override { return true; }
  std::vector<std::string> lines;
};

class RecordingListener : public StatusListener {
 public:
  void OnStatusLine(const std::string& line) override { lines.push_back(line); }
  void OnProgress(int percent) override { progress.push_back(percent); }
  std::vector<std::string> lines;
  std::vector<int> progress;
};

TEST(DialogStatusSink, WritesTheHeaderAndPassesEveryReportOn) {
  RecordingListener listener;
  // The sink is given a bare pointer, so the listener is declared first and outlives it.
  DialogStatusSink sink(&listener);
  RecordingLogger logger;
  EXPECT_EQ(sink.WriteHeader(&logger, 0), MR_OKAY);
  EXPECT_EQ(logger.lines, std::vector<std::string>{"SCANNER TEST\n"});
  EXPECT_EQ(sink.Identification(), "") << "run files begin L000";

  EXPECT_EQ(sink.ReportStatus("mtf", ITEM_TEST, DPF_RUNNING, Errors()), MR_OKAY);
  EXPECT_EQ(sink.ReportProgress(33), MR_OKAY);
  EXPECT_EQ(listener.lines, std::vector<std::string>{"mtf, TEST, DPF_RUNNING, MR_OKAY, , "});
  EXPECT_EQ(listener.progress, std::vector<int>{33});
}

TEST(DialogStatusSink, WithoutADialogDoesNothing) {
  // A null listener is allowed: reports still answer MR_OKAY.
  DialogStatusSink sink(nullptr);
  EXPECT_EQ(sink.ReportStatus("mtf", ITEM_TEST, DPF_RUNNING, Errors()), MR_OKAY);
  EXPECT_EQ(sink.ReportProgress(100), MR_OKAY);
}

}  // namespace
