/*
 * Keeps a table of runs as CSV text, one row per run, with three fixed columns followed by one
 * column per measured quantity. AddToHistory drives the work: it reads and parses the file, names
 * the new run's values through HistoryValues, widens the columns where needed, then appends one
 * line or rewrites the whole file. Column order ties everything together, because a row's values
 * are matched to the heading by position alone. An absent value is NaN in memory and an empty
 * field in the file.
 */
#include "runpage/detail/run_history.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/whole_file.h"
#include "scanner/scanner_models.h"

namespace {

constexpr const char* kFixedColumns[] = {"time", "model", "verdict"};
constexpr size_t kFixed = 3;

// Quotes a field only when it holds a comma, a quote or a line break, and doubles inner quotes so
// that SplitCsv can restore them: 5" bar becomes "5"" bar".
std::string Quoted(std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(field);
  std::string quoted = "\"";
  for (char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string Line(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) line += (i ? "," : "") + Quoted(fields[i]);
  // The line break at the end matters to AddToHistory, which appends only to text that ends in
  // '\n'.
  return line + "\r\n";
}

// Six significant digits, so 1234.5678 becomes 1234.57. NaN becomes an empty field, which
// ParseValue turns back into NaN.
std::string Number(double value) {
  if (std::isnan(value)) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

std::string RowLine(const HistoryRow& row) {
  std::vector<std::string> fields = {row.time, row.model, row.verdict};
  for (double value : row.values) fields.push_back(Number(value));
  return Line(fields);
}

// Splits CSV text into records of fields. False when a quoted field does not end.
bool SplitCsv(std::string_view text, std::vector<std::vector<std::string>>& records) {
  std::vector<std::string> record;
  std::string field;
  // fieldStarted tells an empty last field from no field at all: "a," at the end of the text is
  // two fields, while text ending in a line break starts no further record.
  bool quoted = false, fieldStarted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c != '"') {
        field += c;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"' && field.empty()) {
      // A quote opens a quoted field only while the field is still empty; in ab"c it is an
      // ordinary character.
      quoted = fieldStarted = true;
    } else if (c == ',') {
      record.push_back(std::move(field));
      field.clear();
      fieldStarted = true;
    } else if (c == '\n' || c == '\r') {
      // CR LF counts as one line break, otherwise each such pair would yield an extra empty
      // record.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      record.push_back(std::move(field));
      field.clear();
      records.push_back(std::move(record));
      record.clear();
      fieldStarted = false;
    } else {
      field += c;
      fieldStarted = true;
    }
  }
  if (quoted) return false;
  // The last line need not end in a line break to be kept as a record.
  if (fieldStarted || !field.empty()) {
    record.push_back(std::move(field));
    records.push_back(std::move(record));
  }
  return true;
}

bool ParseValue(const std::string& text, double& value) {
  if (text.empty()) {
    value = NAN;
    return true;
  }
  const char* end = text.data() + text.size();
  auto [at, error] = std::from_chars(text.data(), end, value);
  // The number must fill the whole field, so "1.5x" is refused rather than read as 1.5.
  return error == std::errc{} && at == end;
}

}  // namespace

std::string RunTimeText(std::time_t time) {
  const platform::LocalTime t = platform::ToLocalTime(time);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

namespace {

// The model's identifier ("ZQ313"); the number for a model without one.
std::string ModelText(int model) {
  const std::string identifier = SplitModelText(model).identifier;
  return identifier.empty() ? "model " + std::to_string(model) : identifier;
}

// A name for the damaged file that no other file has.
std::string AsideName(std::string_view path, std::time_t time) {
  const std::string folder = platform::FolderOf(path);
  std::string stamp = RunTimeText(time);
  // Windows does not allow a colon in a file name.
  for (char& c : stamp)
    if (c == ' ' || c == ':') c = '-';
  for (int n = 1;; ++n) {
    // The first try has no counter; if that name exists, "-2" is tried, then "-3", until a name is
    // free.
    std::string name = folder + "history-damaged-" + stamp + (n > 1 ? "-" + std::to_string(n) : "") + ".csv";
    platform::FileStatus status;
    if (!platform::GetFileStatus(name, status)) return name;
  }
}

}  // namespace

std::string HistoryPath(std::string_view textFilePath) { return platform::FolderOf(textFilePath) + "history.csv"; }

std::vector<std::pair<std::string, double>> HistoryValues(const RunRecord& run) {
  std::vector<std::pair<std::string, double>> values;
  // Counts the names given so far across all stages, so names depend on the order of the stages.
  // If stage A measures Q three times and stage B once, the names are "Q", "A: Q", "A: Q (2)" and
  // "B: Q".
  std::map<std::string, int> seen;
  for (const StageRecord& stage : run.stages) {
    // A quantity taken on several areas names the area.
    std::map<std::string, std::vector<int>> areasOf;
    for (const MeasurementRecord& m : stage.measurements) {
      // The areas are gathered in a pass of their own, since the first measurement's name already
      // depends on whether a later one uses another area. Several channels on one area still count
      // as one area.
      std::vector<int>& areas = areasOf[m.quantity];
      if (std::find(areas.begin(), areas.end(), m.area) == areas.end()) areas.push_back(m.area);
    }
    for (const MeasurementRecord& m : stage.measurements) {
      std::string name = m.quantity;
      if (const std::string_view channel = ChannelName(m.channel); !channel.empty()) name += " " + std::string(channel);
      if (areasOf[m.quantity].size() > 1) {
        if (const std::string area = AreaLabel(stage, m.area); !area.empty()) name += " " + area;
      }
      // The same name from another stage, or taken twice, is told apart.
      if (seen.contains(name)) name = stage.name + ": " + name;
      if (const int count = ++seen[name]; count > 1) name += " (" + std::to_string(count) + ")";
      values.emplace_back(std::move(name), m.value);
    }
  }
  return values;
}

namespace {

// The run's line as history.csv keeps it.
HistoryRow HistoryRowOf(const RunRecord& run, const std::vector<std::pair<std::string, double>>& values,
                        const std::vector<std::string>& columns) {
  HistoryRow row;
  row.time = RunTimeText(run.start);
  row.model = ModelText(run.model);
  row.verdict = run.result == MR_OKAY ? "PASSED" : "FAILED";
  // Starts with a gap in each column, so columns this run did not measure stay empty. The run's
  // names must already be in the columns, because a value without a column is dropped.
  row.values.assign(columns.size(), NAN);
  for (const auto& [name, value] : values) {
    const auto at = std::find(columns.begin(), columns.end(), name);
    // As the file keeps it, so this run draws among the earlier ones
    // exactly as it will when it is one of them.
    double kept = NAN;
    if (at != columns.end() && ParseValue(Number(value), kept)) row.values[at - columns.begin()] = kept;
  }
  return row;
}

std::string HistoryText(const RunHistory& history) {
  std::vector<std::string> heading(std::begin(kFixedColumns), std::end(kFixedColumns));
  heading.insert(heading.end(), history.columns.begin(), history.columns.end());
  std::string text = Line(heading);
  for (const HistoryRow& row : history.rows) text += RowLine(row);
  return text;
}

}  // namespace

bool ParseHistory(std::string_view text, RunHistory& history, std::string& problem) {
  history = RunHistory{};
  std::vector<std::vector<std::string>> records;
  if (!SplitCsv(text, records)) {
    problem = "a quoted field does not end";
    return false;
  }
  // The size is tested first, because the comparisons after it read the first three fields.
  if (records.empty() || records[0].size() < kFixed || records[0][0] != kFixedColumns[0] ||
      records[0][1] != kFixedColumns[1] || records[0][2] != kFixedColumns[2]) {
    problem = "line 1 is not the heading \"time,model,verdict,...\"";
    return false;
  }
  history.columns.assign(records[0].begin() + kFixed, records[0].end());
  for (size_t line = 1; line < records.size(); ++line) {
    const std::vector<std::string>& fields = records[line];
    if (fields.size() == 1 && fields[0].empty()) continue;  // an empty line
    // Short rows are accepted and their missing values stay NaN. The upper limit keeps the index
    // into row.values below within the number of columns.
    if (fields.size() < kFixed || fields.size() > records[0].size()) {
      problem = "line " + std::to_string(line + 1) + " has " + std::to_string(fields.size()) + " fields, not " +
                std::to_string(records[0].size());
      return false;
    }
    HistoryRow row{fields[0], fields[1], fields[2], std::vector<double>(history.columns.size(), NAN)};
    for (size_t i = kFixed; i < fields.size(); ++i) {
      if (!ParseValue(fields[i], row.values[i - kFixed])) {
        problem = "line " + std::to_string(line + 1) + " has \"" + fields[i] + "\" where a number belongs";
        return false;
      }
    }
    history.rows.push_back(std::move(row));
  }
  return true;
}

RunHistory AddToHistory(std::string_view path, const RunRecord& run, std::string& note) {
  note.clear();
  RunHistory history;
  std::string text;
  // An empty file is a history without runs.
  bool existed = platform::ReadWholeFile(path, text) && !text.empty();
  std::string problem;
  if (existed && !ParseHistory(text, history, problem)) {
    // A failed parse leaves the rows read before the bad line, so they are cleared here.
    history = RunHistory{};
    const std::string aside = AsideName(path, run.start);
    // The damaged file has to be moved before anything is written, or the new history would
    // replace it. If it cannot be moved, it is left untouched and an empty history is returned.
    if (!platform::RenameFile(path, aside)) {
      note = "history.csv could not be read (" + problem + ") nor kept aside; this run is not in the history.";
      return history;
    }
    note = "history.csv could not be read (" + problem + "); it is kept as " +
           aside.substr(platform::FolderOf(aside).size()) + " and a new history was started.";
    // Rules out appending below, so the new history is written whole with its heading.
    existed = false;
  }

  // Taken before new names are added; comparing it with the later size shows whether the heading
  // on disk still fits.
  const size_t known = history.columns.size();
  const std::vector<std::pair<std::string, double>> values = HistoryValues(run);
  for (const auto& [name, value] : values)
    if (std::find(history.columns.begin(), history.columns.end(), name) == history.columns.end())
      history.columns.push_back(name);
  // New columns go at the end, so earlier values keep their positions and only gain NaN for the
  // new ones.
  for (HistoryRow& row : history.rows) row.values.resize(history.columns.size(), NAN);
  history.rows.push_back(HistoryRowOf(run, values, history.columns));

  // The same columns: one more line. New ones: the whole file again, every
  // old value kept under its column.
  const bool appended = existed && text.ends_with('\n') && known == history.columns.size() &&
                        platform::AppendToFile(path, RowLine(history.rows.back()));
  // Also reached when the append fails or the last line has no line break, where an appended row
  // would run into the one before it.
  if (!appended && !platform::ReplaceWholeFile(path, HistoryText(history)))
    note = "history.csv could not be written; this run is not in the history.";

  // Trimming comes after writing, so it shortens only the returned copy and not the file. With a
  // limit of 3 and 5 rows, the first 2 go and the newest 3 remain.
  if (history.rows.size() > kHistoryRuns)
    history.rows.erase(history.rows.begin(), history.rows.end() - kHistoryRuns);
  return history;
}
