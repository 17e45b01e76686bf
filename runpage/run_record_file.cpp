/*
 * Writes a run's record as text and reads it back, one item per line with tab-separated fields and
 * a tag in front. Fields serves both directions: RunRecordText streams values into it, and
 * ParseRunRecord takes them out again in the same order. Nesting is expressed by line order alone,
 * so a setting belongs to the last scan before it, and a detail, measurement, area or mark to the
 * last stage. A change to a line's fields has to be made in both functions, with the field count
 * adjusted.
 */
#include "runpage/detail/run_record_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/whole_file.h"
#include "runpage/detail/base64.h"

namespace {

constexpr std::string_view kHeading = "scanvet run record 1";
// Marks a complete record, so one cut off between two lines is still recognised as broken.
constexpr std::string_view kEnd = "end";
// The largest picture side a record may hold.
constexpr int kMaxPictureSide = 1 << 14;

// Tabs separate fields and newlines separate lines, so neither may appear raw inside a value. The
// backslash is doubled so that a literal \t in a text is not read back as a tab.
std::string Escaped(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '\\': escaped += "\\\\"; break;
      case '\t': escaped += "\\t"; break;
      case '\n': escaped += "\\n"; break;
      case '\r': escaped += "\\r"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

bool Unescaped(std::string_view text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // Steps on to the character after the backslash; a backslash that ends the field has none and
    // makes the field bad.
    if (++i == text.size()) return false;
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: return false;
    }
  }
  return true;
}

std::string Number(double value) {
  char text[32];
  // Without a precision, to_chars gives the shortest text that reads back as exactly the same
  // double, so values are not rounded here as they are in history.csv. NaN is written as a word
  // that from_chars accepts, which lets gaps in history rows survive.
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc{} ? std::string(text, end) : "nan";
}

// One line of the record: its fields, written and read in order.
class Fields {
 public:
  Fields() = default;
  // Splits at tabs and keeps empty fields, so two tabs in a row enclose one. The fields are views
  // into the line, whose text must outlive this object.
  explicit Fields(std::string_view line) {
    for (size_t start = 0;;) {
      const size_t tab = line.find('\t', start);
      m_fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
  }

  // Writing.
  Fields& operator<<(std::string_view text) {
    // An empty m_line means that no field has been written yet, so the first field must not be
    // empty. The tag that starts each line ensures this.
    m_line += (m_line.empty() ? "" : "\t") + Escaped(text);
    return *this;
  }
  // Without this overload a string literal would convert equally well to std::string_view and
  // std::string, and the call would be ambiguous.
  Fields& operator<<(const char* text) { return *this << std::string_view(text); }
  Fields& operator<<(const std::string& text) { return *this << std::string_view(text); }
  Fields& operator<<(double value) { return *this << std::string_view(Number(value)); }
  Fields& operator<<(int value) { return *this << std::string_view(std::to_string(value)); }
  Fields& operator<<(const RgbPicture& picture) {
    *this << picture.width << picture.height;
    // The tab is added directly because base64 text needs no escaping. A picture therefore takes
    // three fields, and one without pixels still leaves an empty third field.
    m_line += '\t';
    AppendBase64(picture.pixels, m_line);
    return *this;
  }
  std::string Line() const { return m_line + "\n"; }

  // Reading: each false once a field is missing or not what it should be.
  std::string_view Tag() const { return m_fields.empty() ? std::string_view{} : m_fields[0]; }
  size_t Size() const { return m_fields.size(); }
  // The tag is not counted: a line with a tag and two values satisfies Count(2).
  bool Count(size_t count) const { return m_fields.size() == count + 1; }
  // Each reader moves m_next on by one field, so calls must follow the order in which the fields
  // were written.
  bool Text(std::string& out) { return Next() && Unescaped(m_fields[m_next++], out); }
  bool Real(double& out) {
    if (!Next()) return false;
    const std::string_view field = m_fields[m_next++];
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), out);
    // Text left over after the number makes the field bad.
    return error == std::errc{} && end == field.data() + field.size();
  }
  // Both limits are inclusive. A number outside them has already been stored in `out`, so the
  // result must be checked before the value is used.
  bool Whole(int& out, int low, int high) {
    if (!Next()) return false;
    const std::string_view field = m_fields[m_next++];
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), out);
    return error == std::errc{} && end == field.data() + field.size() && out >= low && out <= high;
  }
  bool Picture(RgbPicture& out) {
    if (!Whole(out.width, 0, kMaxPictureSide) || !Whole(out.height, 0, kMaxPictureSide) || !Next()) return false;
    // Three bytes per pixel: a 2 by 2 picture must decode to exactly 12 bytes. The cast makes the
    // multiplication run in size_t instead of int.
    return FromBase64(m_fields[m_next++], out.pixels) &&
           out.pixels.size() == 3 * static_cast<size_t>(out.width) * out.height;
  }

 private:
  bool Next() const { return m_next < m_fields.size(); }

  std::vector<std::string_view> m_fields;
  // Starts at 1 to skip the tag.
  size_t m_next = 1;
  std::string m_line;
};

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

}  // namespace

std::string RunFilePath(std::string_view textFilePath, int run, std::string_view extension) {
  // Run 1 has no suffix; run 2 with ".record" yields the ending "-2.record".
  const std::string suffix = run > 1 ? "-" + std::to_string(run) : std::string();
  return platform::WithExtension(textFilePath, suffix + std::string(extension));
}

std::string RunRecordPath(std::string_view textFilePath, int run) { return RunFilePath(textFilePath, run, ".record"); }

// The order of the sections matters to ParseRunRecord: columns come before history rows, whose
// field count depends on them, and scans come before stages, whose areas and marks refer to scans
// by index.
std::string RunRecordText(const RunRecord& run, std::string_view version) {
  std::string text = std::string(kHeading) + "\n";
  text += (Fields() << "version" << version).Line();
  // The start time is passed as decimal text, because the number fields take only int and double.
  text += (Fields() << "run" << static_cast<int>(run.result) << run.model << std::to_string(run.start)
                    << run.textFilePath).Line();
  // Where a stopping code came from; older records have no such line.
  if (!run.stopFile.empty() || !run.stopKey.empty())
    text += (Fields() << "stop" << run.stopFile << run.stopKey).Line();
  for (const std::string& note : run.notes) text += (Fields() << "note" << note).Line();
  // Written even when there are no columns; the line is then just its tag.
  Fields columns;
  columns << "columns";
  for (const std::string& column : run.history.columns) columns << column;
  text += columns.Line();
  for (const HistoryRow& row : run.history.rows) {
    Fields line;
    line << "history" << row.time << row.model << row.verdict;
    // Each row needs one value per column, or reading will refuse the line.
    for (double value : row.values) line << value;
    text += line.Line();
  }
  for (const ScanRecord& scan : run.scans) {
    text += (Fields() << "scan" << scan.name << scan.width << scan.height << scan.xResolution << scan.yResolution
                      << scan.thumbnail).Line();
    for (const auto& [label, value] : scan.settings) text += (Fields() << "setting" << label << value).Line();
  }
  for (const StageRecord& stage : run.stages) {
    text += (Fields() << "stage" << stage.name << static_cast<int>(stage.kind) << static_cast<int>(stage.status)
                      << static_cast<int>(stage.code) << stage.seconds).Line();
    for (MRESULT detail : stage.details) text += (Fields() << "detail" << static_cast<int>(detail)).Line();
    for (const MeasurementRecord& m : stage.measurements)
      text += (Fields() << "measurement" << m.quantity << m.unit << m.area << m.channel << m.value << m.low
                        << m.high << static_cast<int>(m.passed) << m.note).Line();
    for (const AreaRecord& a : stage.areas)
      text += (Fields() << "area" << a.label << a.scan << a.left << a.top << a.width << a.height
                        << static_cast<int>(a.outcome) << a.savedImage << a.picture << a.linePairsPerInch).Line();
    for (const MarkRecord& mark : stage.marks)
      text += (Fields() << "mark" << mark.scan << mark.x0 << mark.y0 << mark.x1 << mark.y1 << mark.label).Line();
  }
  return text + std::string(kEnd) + "\n";
}

// On failure `problem` names the line, and `run` may hold what was read up to that point, so it
// should not be used.
bool ParseRunRecord(std::string_view text, RunRecord& run, std::string& version, std::string& problem) {
  run = RunRecord{};
  version.clear();
  size_t lineNumber = 0;
  auto fail = [&](std::string_view what) {
    problem = "line " + std::to_string(lineNumber) + ": " + std::string(what);
    return false;
  };
  bool ended = false;
  for (size_t start = 0; start < text.size();) {
    ++lineNumber;
    const size_t newline = text.find('\n', start);
    // Each line, the last included, must end in a newline; a remainder without one means the text
    // was cut short.
    if (newline == std::string_view::npos) return fail("the record breaks off");
    const std::string_view line = text.substr(start, newline - start);
    start = newline + 1;
    if (ended) return fail("text after the end");
    if (lineNumber == 1) {
      if (line != kHeading) return fail("not a run record");
      continue;
    }
    if (line == kEnd) {
      ended = true;
      // Reading goes on after the end line so that anything following it is reported.
      continue;
    }
    Fields f(line);
    const std::string_view tag = f.Tag();
    bool good = false;
    if (tag == "version") {
      good = f.Count(1) && f.Text(version);
    } else if (tag == "run") {
      std::string started;
      int result = 0;
      good = f.Count(4) && f.Whole(result, kIntMin, kIntMax) && f.Whole(run.model, kIntMin, kIntMax) &&
             f.Text(started) && f.Text(run.textFilePath);
      long long seconds = 0;
      // Converted only if the earlier fields were good, since `started` may otherwise be unset.
      good = good && std::from_chars(started.data(), started.data() + started.size(), seconds).ec == std::errc{};
      run.result = result;
      run.start = static_cast<std::time_t>(seconds);
    } else if (tag == "stop") {
      good = f.Count(2) && f.Text(run.stopFile) && f.Text(run.stopKey);
    } else if (tag == "note") {
      good = f.Count(1) && f.Text(run.notes.emplace_back());
    } else if (tag == "columns") {
      // The number of columns is free, so Size() sets the limit. It includes the tag: with three
      // columns it is 4, and the loop runs three times.
      good = true;
      while (good && run.history.columns.size() + 1 < f.Size()) good = f.Text(run.history.columns.emplace_back());
    } else if (tag == "history") {
      HistoryRow& row = run.history.rows.emplace_back();
      // Two columns make five fields: time, model, verdict and two values.
      good = f.Count(3 + run.history.columns.size()) && f.Text(row.time) && f.Text(row.model) && f.Text(row.verdict);
      row.values.resize(run.history.columns.size());
      for (double& value : row.values) good = good && f.Real(value);
    } else if (tag == "scan") {
      ScanRecord& scan = run.scans.emplace_back();
      // Five fields of the scan's own and three for its thumbnail make eight.
      good = f.Count(8) && f.Text(scan.name) && f.Whole(scan.width, 0, kIntMax) && f.Whole(scan.height, 0, kIntMax) &&
             f.Real(scan.xResolution) && f.Real(scan.yResolution) && f.Picture(scan.thumbnail);
    } else if (tag == "setting") {
      if (run.scans.empty()) return fail("a setting before its scan");
      auto& setting = run.scans.back().settings.emplace_back();
      good = f.Count(2) && f.Text(setting.first) && f.Text(setting.second);
    } else if (tag == "stage") {
      StageRecord& stage = run.stages.emplace_back();
      int kind = 0, status = 0, code = 0;
      // The limits keep kind and status within their enums before the casts below.
      good = f.Count(5) && f.Text(stage.name) && f.Whole(kind, ITEM_TEST, ITEM_REQSCAN) &&
             f.Whole(status, DPF_PASSED, DPF_ABORTED) && f.Whole(code, kIntMin, kIntMax) && f.Real(stage.seconds);
      stage.kind = static_cast<ItemKind>(kind);
      stage.status = static_cast<ItemStatus>(status);
      stage.code = code;
    } else if (tag == "detail" || tag == "measurement" || tag == "area" || tag == "mark") {
      if (run.stages.empty()) return fail("a stage's line before its stage");
      StageRecord& stage = run.stages.back();
      if (tag == "detail") {
        int code = 0;
        good = f.Count(1) && f.Whole(code, kIntMin, kIntMax);
        stage.details.push_back(code);
      } else if (tag == "measurement") {
        // Area and channel may be -1 here, and `passed` must be 0 or 1.
        MeasurementRecord& m = stage.measurements.emplace_back();
        int passed = 0;
        // Older records have no note.
        good = (f.Count(8) || f.Count(9)) && f.Text(m.quantity) && f.Text(m.unit) && f.Whole(m.area, -1, kIntMax) &&
               f.Whole(m.channel, -1, 2) && f.Real(m.value) && f.Real(m.low) && f.Real(m.high) &&
               f.Whole(passed, 0, 1) && (f.Count(8) || f.Text(m.note));
        m.passed = passed == 1;
      } else if (tag == "area") {
        // The scan index must point to a scan already read, or be -1: after two scans, -1, 0 and 1
        // are accepted.
        AreaRecord& a = stage.areas.emplace_back();
        int outcome = 0;
        // Older records have no bar frequency.
        good = (f.Count(11) || f.Count(12)) && f.Text(a.label) &&
               f.Whole(a.scan, -1, static_cast<int>(run.scans.size()) - 1) &&
               f.Real(a.left) && f.Real(a.top) && f.Real(a.width) && f.Real(a.height) &&
               f.Whole(outcome, 0, static_cast<int>(AreaOutcome::kKept)) && f.Text(a.savedImage) &&
               f.Picture(a.picture) && (f.Count(11) || f.Real(a.linePairsPerInch));
        a.outcome = static_cast<AreaOutcome>(outcome);
      } else {
        MarkRecord& mark = stage.marks.emplace_back();
        good = f.Count(6) && f.Whole(mark.scan, -1, static_cast<int>(run.scans.size()) - 1) && f.Real(mark.x0) &&
               f.Real(mark.y0) && f.Real(mark.x1) && f.Real(mark.y1) && f.Text(mark.label);
      }
    } else {
      // The tag is cut to 40 characters, so a long line of foreign text does not flood the
      // message.
      return fail("unknown line \"" + std::string(tag.substr(0, 40)) + "\"");
    }
    // The common check for the tags above; a bad value ends the reading here, so values stored
    // from a failed line go no further.
    if (!good) return fail(std::string(tag) + ": a value is missing or bad");
  }
  // Where the next line should have been.
  ++lineNumber;
  // The count is 1 only if the loop never ran, which means the text was empty.
  if (lineNumber == 1) return fail("the file is empty");
  if (!ended) return fail("the record breaks off");
  return true;
}
