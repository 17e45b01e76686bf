#include "runpage/detail/report_pictures.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string_view>
#include <vector>

#include "runpage/detail/base64.h"
#include "runpage/detail/html_text.h"
#include "imaging/png_writer.h"
#include "platform/ascii.h"
#include "plugin_api/measurement_sink.h"

namespace {

constexpr std::string_view kPassedColour = "#1a7f37";
constexpr std::string_view kFailedColour = "#c62828";
constexpr std::string_view kNotRunColour = "#8a8a8a";
constexpr std::string_view kMarkColour = "#0091ea";
constexpr std::string_view kBoxColour = "#e8f5e9";
constexpr std::string_view kAxisColour = "#444";
constexpr std::string_view kGridColour = "#e4e4e4";
constexpr std::string_view kChannelColours[] = {"#d32f2f", "#2e7d32", "#1565c0"};
constexpr std::string_view kNoChannelColour = "#555";

constexpr std::string_view kInfinity = "\xe2\x88\x9e";  // the infinity sign
constexpr std::string_view kMinus = "\xe2\x88\x92";
constexpr std::string_view kEllipsis = "\xe2\x80\xa6";
constexpr std::string_view kCross = "\xe2\x9c\x97";

constexpr std::string_view kFigureStyle = "margin:0 0 1.5em;font-family:sans-serif;font-size:14px";
constexpr std::string_view kCaptionStyle = "margin-top:.4em;color:#333";

// Values beyond this are drawn at it, so a wild measurement keeps every
// coordinate finite and short.
constexpr double kLargest = 1e9;

// ---- numbers

// A coordinate for SVG: always a finite plain number, at most two decimals.
std::string Num(double value) {
  if (!std::isfinite(value)) value = 0;
  value = std::clamp(value, -kLargest, kLargest);
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string number = text;
  while (number.back() == '0') number.pop_back();
  if (number.back() == '.') number.pop_back();
  return number == "-0" ? "0" : number;
}

// A measured value as people read it.
std::string ValueText(double value) {
  if (std::isnan(value)) return "n/a";
  if (std::isinf(value)) return value > 0 ? std::string(kInfinity) : std::string(kMinus) + std::string(kInfinity);
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", value);
  std::string number = text;
  if (number[0] == '-') number = std::string(kMinus) + number.substr(1);
  return number == "-0" ? "0" : number;
}

std::string WithUnit(double value, std::string_view unit) {
  return unit.empty() || !std::isfinite(value) ? ValueText(value) : ValueText(value) + " " + std::string(unit);
}

// "at least 0.35", "0.1 to 0.2"; empty when the value had no limit.
std::string LimitText(double low, double high) {
  const bool hasLow = !std::isnan(low);
  const bool hasHigh = !std::isnan(high);
  if (hasLow && hasHigh) return ValueText(low) + " to " + ValueText(high);
  if (hasLow) return "at least " + ValueText(low);
  if (hasHigh) return "at most " + ValueText(high);
  return {};
}

double Clamped(double value) { return std::clamp(value, -kLargest, kLargest); }

// An axis from `lo` to `hi` in round steps, with the values' pixels.
struct Axis {
  double lo = 0, hi = 1, step = 0.25;
  double from = 0, to = 1;  // the pixels of lo and hi

  // Values outside the axis are drawn at its ends.
  double operator()(double value) const {
    const double v = std::isnan(value) ? lo : std::clamp(value, lo, hi);
    return from + (v - lo) / (hi - lo) * (to - from);
  }
  bool Outside(double value) const { return !(value >= lo && value <= hi); }
};

// Round ends and about `count` steps covering [lo, hi]; both finite.
Axis RoundAxis(double lo, double hi, double from, double to, int count = 5) {
  lo = Clamped(lo);
  hi = Clamped(hi);
  if (lo > hi) std::swap(lo, hi);
  if (hi - lo < 1e-9 * std::max(1.0, std::abs(hi))) {
    const double pad = std::abs(lo) > 1e-6 ? std::abs(lo) * 0.1 : 1;
    lo -= pad;
    hi += pad;
  }
  const double raw = (hi - lo) / count;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double fraction = raw / magnitude;
  const double step = (fraction <= 1 ? 1 : fraction <= 2 ? 2 : fraction <= 5 ? 5 : 10) * magnitude;
  return {std::floor(lo / step) * step, std::ceil(hi / step) * step, step, from, to};
}

std::vector<double> Ticks(const Axis& axis) {
  std::vector<double> ticks;
  for (int i = 0; i <= 40; ++i) {
    double value = axis.lo + i * axis.step;
    if (value > axis.hi + axis.step * 1e-6) break;
    if (std::abs(value) < axis.step * 1e-6) value = 0;
    ticks.push_back(value);
  }
  return ticks;
}

// ---- markup

// Text of at most `limit` characters, cut on a character's boundary.
std::string Shortened(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text;
  size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + std::string(kEllipsis);
}

std::string SvgStart(double width, double height, std::string_view label) {
  return "<svg viewBox=\"0 0 " + Num(width) + " " + Num(height) + "\" width=\"" + Num(width) + "\" height=\"" +
         Num(height) + "\" role=\"img\" aria-label=\"" + EscapeHtml(label) +
         "\" font-family=\"sans-serif\" font-size=\"11\" style=\"max-width:100%;height:auto\">";
}

std::string Line(double x0, double y0, double x1, double y1, std::string_view colour, double width,
                 std::string_view extra = {}) {
  return "<line x1=\"" + Num(x0) + "\" y1=\"" + Num(y0) + "\" x2=\"" + Num(x1) + "\" y2=\"" + Num(y1) +
         "\" stroke=\"" + std::string(colour) + "\" stroke-width=\"" + Num(width) + "\"" + std::string(extra) + "/>";
}

std::string Rect(double x, double y, double width, double height, std::string_view attributes) {
  if (width < 0) x += width, width = -width;
  if (height < 0) y += height, height = -height;
  return "<rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(width) + "\" height=\"" + Num(height) +
         "\" " + std::string(attributes) + "/>";
}

// `content` is escaped here.
std::string Text(double x, double y, std::string_view content, std::string_view attributes = {}) {
  return "<text x=\"" + Num(x) + "\" y=\"" + Num(y) + "\"" + (attributes.empty() ? "" : " ") +
         std::string(attributes) + ">" + EscapeHtml(content) + "</text>";
}

std::string Tooltip(std::string_view text) { return "<title>" + EscapeHtml(text) + "</title>"; }

std::string LegendItem(std::string_view colour, std::string_view text, bool dashed = false) {
  const std::string swatch =
      dashed ? "border-top:2px dashed " + std::string(colour) + ";height:0;vertical-align:.25em"
             : "background:" + std::string(colour) + ";height:.8em;vertical-align:-.05em";
  return "<span style=\"white-space:nowrap;margin-right:1.2em\"><span style=\"display:inline-block;width:1.4em;" +
         swatch + "\"></span> " + EscapeHtml(text) + "</span>";
}

std::string Figure(std::string_view body, std::string_view caption) {
  return "<figure style=\"" + std::string(kFigureStyle) + "\">" + std::string(body) + "<figcaption style=\"" +
         std::string(kCaptionStyle) + "\">" + std::string(caption) + "</figcaption></figure>\n";
}

// The value axis on the left of a plot, with grid lines across it.
std::string LeftAxis(const Axis& axis, double left, double right) {
  std::string svg = Line(left, axis.from, left, axis.to, kAxisColour, 1);
  for (double tick : Ticks(axis)) {
    const double y = axis(tick);
    svg += Line(left, y, right, y, kGridColour, 1);
    svg += Line(left - 4, y, left, y, kAxisColour, 1);
    svg += Text(left - 6, y + 4, ValueText(tick), "text-anchor=\"end\"");
  }
  return svg;
}

// ---- pictures

bool ValidPicture(const RgbPicture& picture) {
  return picture.width > 0 && picture.height > 0 &&
         picture.pixels.size() == static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 3;
}

// The picture as a data: URI; empty when it cannot be encoded.
std::string PngDataUri(const RgbPicture& picture) {
  if (!ValidPicture(picture)) return {};
  std::vector<uint8_t> png;
  const PngSource source{picture.pixels.data(), picture.width, picture.height,
                         static_cast<size_t>(picture.width) * 3, PngSamples::kRgb};
  if (EncodePng(source, png) != MR_OKAY) return {};
  std::string uri = "data:image/png;base64,";
  AppendBase64(png, uri);
  return uri;
}

std::string_view OutcomeColour(AreaOutcome outcome) {
  switch (outcome) {
    case AreaOutcome::kPassed: return kPassedColour;
    case AreaOutcome::kFailed: return kFailedColour;
    case AreaOutcome::kNotRun: break;
  }
  return kNotRunColour;
}

std::string_view OutcomeWord(AreaOutcome outcome) {
  switch (outcome) {
    case AreaOutcome::kPassed: return "passed";
    case AreaOutcome::kFailed: return "failed";
    case AreaOutcome::kNotRun: break;
  }
  return "not run";
}

std::string AreaName(const StageRecord& stage, int area) { return area < 0 ? "whole stage" : AreaLabel(stage, area); }

std::string_view ChannelWord(int channel) { return channel >= 0 && channel < 3 ? ChannelName(channel) : "all"; }

std::string_view ChannelColour(int channel) {
  return channel >= 0 && channel < 3 ? kChannelColours[channel] : kNoChannelColour;
}

// "X MTF, green: 0.21 (limit at least 0.35)"
std::string MeasurementText(const MeasurementRecord& m) {
  std::string text = m.quantity;
  if (m.channel >= 0) text += ", " + std::string(ChannelWord(m.channel));
  text += ": " + WithUnit(m.value, m.unit);
  const std::string limit = LimitText(m.low, m.high);
  if (!limit.empty()) text += " (limit " + limit + ")";
  return text;
}

bool AllFinite(std::initializer_list<double> values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// ---- the scan

// Roughly how wide a bold 11 px label is, to keep it on the picture.
constexpr double kLabelCharWidth = 6.5;

std::string ScanOverlay(const RunRecord& run, int scan, double scale, double pictureWidth) {
  std::string svg;
  for (const StageRecord& stage : run.stages) {
    for (const AreaRecord& area : stage.areas) {
      if (area.scan != scan || !AllFinite({area.left, area.top, area.width, area.height})) continue;
      const std::string_view colour = OutcomeColour(area.outcome);
      const double x = area.left * scale, y = area.top * scale;
      const std::string label = stage.name + ": " + area.label;
      svg += "<g>" + Tooltip(label + ", " + std::string(OutcomeWord(area.outcome)));
      svg += Rect(x, y, area.width * scale, area.height * scale,
                  "fill=\"none\" stroke=\"" + std::string(colour) + "\" stroke-width=\"3\"");
      // Above the area when there is room, else just inside its top; ending
      // at its right edge when it would run off the picture.
      const double baseline = y >= 16 ? y - 5 : y + 15;
      const std::string shown = Shortened(label, 40);
      const bool endAligned = x + 2 + shown.size() * kLabelCharWidth > pictureWidth;
      const double right = std::min(x + area.width * scale, pictureWidth) - 2;
      svg += Text(endAligned ? right : x + 2, baseline, shown,
                  std::string(endAligned ? "text-anchor=\"end\" " : "") + "fill=\"" + std::string(colour) +
                      "\" stroke=\"#fff\" stroke-width=\"3\" paint-order=\"stroke\" font-weight=\"bold\"");
      svg += "</g>";
    }
    for (const MarkRecord& mark : stage.marks) {
      if (mark.scan != scan || !AllFinite({mark.x0, mark.y0, mark.x1, mark.y1})) continue;
      svg += "<g>" + Tooltip(stage.name + ": " + (mark.label.empty() ? "mark edge" : mark.label));
      svg += Line(mark.x0 * scale, mark.y0 * scale, mark.x1 * scale, mark.y1 * scale, kMarkColour, 3,
                  " stroke-linecap=\"round\"");
      svg += "</g>";
    }
  }
  return svg;
}

// ---- MTF

struct MtfPanel {
  const char* quantity;
  std::vector<int> areas;     // in the stage's order
  std::vector<int> channels;  // red, green, blue, then none
  std::map<std::pair<int, int>, const MeasurementRecord*> bars;
};

std::string MtfPanelSvg(const StageRecord& stage, const MtfPanel& panel) {
  constexpr double kLeft = 52, kRight = 16, kTop = 14, kPlot = 180, kBottom = 46, kBar = 13;
  const double groupWidth = panel.channels.size() * kBar + 18;
  const double plotWidth = std::max(260.0, panel.areas.size() * groupWidth);
  const double width = kLeft + plotWidth + kRight, height = kTop + kPlot + kBottom;

  double top = 1.0, bottom = 0.0;
  for (const auto& [key, m] : panel.bars) {
    for (double v : {m->value, m->low, m->high})
      if (std::isfinite(v)) top = std::max(top, std::min(v, 2.0)), bottom = std::min(bottom, std::max(v, -1.0));
  }
  const Axis axis = RoundAxis(bottom, top, kTop + kPlot, kTop);

  std::string svg = SvgStart(width, height, std::string(panel.quantity) + " per bar group");
  svg += LeftAxis(axis, kLeft, kLeft + plotWidth);
  svg += Text(14, kTop + kPlot / 2, "modulation", "transform=\"rotate(-90 14 " + Num(kTop + kPlot / 2) +
                                                     ")\" text-anchor=\"middle\"");
  const double zero = axis(0);
  const double offset = (plotWidth - panel.areas.size() * groupWidth) / 2;
  for (size_t g = 0; g < panel.areas.size(); ++g) {
    const int area = panel.areas[g];
    const double groupLeft = kLeft + offset + g * groupWidth + 9;
    const std::string name = AreaName(stage, area);
    svg += "<g>" + Tooltip(name) +
           Text(groupLeft + (groupWidth - 18) / 2, kTop + kPlot + 16, Shortened(name, 12), "text-anchor=\"middle\"") +
           "</g>";
    for (size_t c = 0; c < panel.channels.size(); ++c) {
      const auto found = panel.bars.find({area, panel.channels[c]});
      if (found == panel.bars.end()) continue;
      const MeasurementRecord& m = *found->second;
      const double x = groupLeft + c * kBar;
      svg += "<g>" + Tooltip(name + ", " + MeasurementText(m) + (m.passed ? "" : ", failed"));
      if (std::isnan(m.value)) {
        svg += Text(x + kBar / 2 + 3, zero - 4, "n/a",
                    "transform=\"rotate(-90 " + Num(x + kBar / 2 + 3) + " " + Num(zero - 4) + ")\" font-size=\"9\"" +
                        (m.passed ? "" : " fill=\"" + std::string(kFailedColour) + "\""));
      } else {
        const double y = axis(m.value);
        svg += Rect(x + 1, std::min(y, zero), kBar - 2, std::abs(zero - y),
                    "fill=\"" + std::string(ChannelColour(m.channel)) + "\"" +
                        (m.passed ? "" : " stroke=\"#000\" stroke-width=\"1.5\""));
        // A value beyond the axis shows as a bar to its end and an arrow.
        if (axis.Outside(m.value))
          svg += Text(x + kBar / 2, m.value > axis.hi ? y + 10 : y - 3, m.value > axis.hi ? "\xe2\x96\xb2" : "\xe2\x96\xbc",
                      "text-anchor=\"middle\" font-size=\"9\" fill=\"#fff\"");
      }
      for (double limit : {m.low, m.high})
        if (std::isfinite(limit))
          svg += Line(x - 1, axis(limit), x + kBar + 1, axis(limit), "#111", 2, " stroke-dasharray=\"3 2\"");
      if (!m.passed && !std::isnan(m.value))
        svg += Text(x + kBar / 2, std::min(axis(m.value), zero) - 4, kCross,
                    "text-anchor=\"middle\" font-weight=\"bold\" fill=\"" + std::string(kFailedColour) + "\"");
      svg += "</g>";
    }
  }
  svg += Line(kLeft, zero, kLeft + plotWidth, zero, kAxisColour, 1);
  svg += Text(kLeft + plotWidth / 2, height - 8, "bar group", "text-anchor=\"middle\"");
  return svg + "</svg>";
}

// ---- history

// Whether a history column holds `quantity`: its name is the quantity's, or
// starts with it and goes on after a separator.
bool ColumnOf(const std::string& column, std::string_view quantity) {
  if (column.compare(0, quantity.size(), quantity) != 0) return false;
  return column.size() == quantity.size() || !std::isalnum(static_cast<unsigned char>(column[quantity.size()]));
}

// The channel a column names after its quantity; -1 for none.
int ColumnChannel(const std::string& column, size_t after) {
  std::string rest = column.substr(after);
  std::transform(rest.begin(), rest.end(), rest.begin(), platform::AsciiLower);
  for (int channel = 0; channel < 3; ++channel) {
    const std::string_view name = ChannelName(channel);
    for (size_t at = rest.find(name); at != std::string::npos; at = rest.find(name, at + 1)) {
      const bool startsWord = at == 0 || !std::isalnum(static_cast<unsigned char>(rest[at - 1]));
      const size_t end = at + name.size();
      const bool endsWord = end == rest.size() || !std::isalnum(static_cast<unsigned char>(rest[end]));
      if (startsWord && endsWord) return channel;
    }
  }
  return -1;
}

struct TrendKey {
  const char* quantity;
  const char* title;
};

constexpr TrendKey kTrendKeys[] = {
    {measure::kXLocation, "X location (inch)"},
    {measure::kYLocation, "Y location (inch)"},
    {measure::kXMtf, "X MTF, mean of the bar groups"},
    {measure::kYMtf, "Y MTF, mean of the bar groups"},
    {measure::kReference, "Reference contrast"},
};

constexpr size_t kTrendRuns = 30;

// One line of a trend panel: the mean of its columns per run, NaN where none was measured.
struct TrendLine {
  int channel;
  std::vector<double> values;
};

std::vector<TrendLine> TrendLines(const RunHistory& history, std::string_view quantity, size_t first) {
  std::map<int, std::vector<size_t>> columns;
  for (size_t c = 0; c < history.columns.size(); ++c)
    if (ColumnOf(history.columns[c], quantity)) columns[ColumnChannel(history.columns[c], quantity.size())].push_back(c);
  std::vector<TrendLine> lines;
  for (const auto& [channel, indexes] : columns) {
    TrendLine line{channel, {}};
    for (size_t r = first; r < history.rows.size(); ++r) {
      double sum = 0;
      int count = 0;
      for (size_t c : indexes) {
        const std::vector<double>& values = history.rows[r].values;
        if (c < values.size() && std::isfinite(values[c])) sum += Clamped(values[c]), ++count;
      }
      line.values.push_back(count > 0 ? sum / count : NAN);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string TrendPanel(const RunHistory& history, size_t first, const TrendKey& key,
                       const std::vector<TrendLine>& lines) {
  constexpr double kLeft = 56, kRight = 12, kTop = 22, kPlot = 100, kBottom = 28, kPlotWidth = 240;
  const size_t runs = history.rows.size() - first;
  double lo = INFINITY, hi = -INFINITY;
  for (const TrendLine& line : lines)
    for (double v : line.values)
      if (std::isfinite(v)) lo = std::min(lo, v), hi = std::max(hi, v);
  if (lo > hi) lo = 0, hi = 1;
  const double pad = (hi - lo) * 0.1;
  const Axis axis = RoundAxis(lo - pad, hi + pad, kTop + kPlot, kTop, 3);
  const auto xOf = [&](size_t run) { return kLeft + (runs > 1 ? kPlotWidth * run / (runs - 1) : 0); };

  std::string svg = SvgStart(kLeft + kPlotWidth + kRight, kTop + kPlot + kBottom, key.title);
  svg += Text(kLeft, 14, key.title, "font-weight=\"bold\"");
  // Failed runs as a band behind the lines.
  const double band = std::max(4.0, kPlotWidth / std::max<size_t>(runs, 1) * 0.8);
  for (size_t r = 0; r < runs; ++r) {
    const HistoryRow& row = history.rows[first + r];
    if (row.verdict == "PASSED") continue;
    svg += "<g>" + Tooltip(row.time + ": " + row.verdict) +
           Rect(xOf(r) - band / 2, kTop, band, kPlot, "fill=\"#fbe3e3\"") + "</g>";
  }
  svg += LeftAxis(axis, kLeft, kLeft + kPlotWidth);
  svg += Line(kLeft, kTop + kPlot, kLeft + kPlotWidth, kTop + kPlot, kAxisColour, 1);
  // The first and last run's date and time, without the seconds.
  svg += Text(kLeft, kTop + kPlot + 16, history.rows[first].time.substr(0, 16));
  svg += Text(kLeft + kPlotWidth, kTop + kPlot + 16, history.rows.back().time.substr(0, 16), "text-anchor=\"end\"");
  for (const TrendLine& line : lines) {
    const std::string colour(ChannelColour(line.channel));
    std::string points;
    for (size_t r = 0; r <= runs; ++r) {
      if (r < runs && std::isfinite(line.values[r])) {
        points += Num(xOf(r)) + "," + Num(axis(line.values[r])) + " ";
        continue;
      }
      // A run without the value breaks the line.
      if (!points.empty())
        svg += "<polyline points=\"" + points + "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"1.5\"/>";
      points.clear();
    }
    for (size_t r = 0; r < runs; ++r) {
      if (!std::isfinite(line.values[r])) continue;
      const HistoryRow& row = history.rows[first + r];
      const bool failed = row.verdict != "PASSED";
      svg += "<circle cx=\"" + Num(xOf(r)) + "\" cy=\"" + Num(axis(line.values[r])) + "\" r=\"" +
             (failed ? "3.5" : "2.5") + "\" fill=\"" + colour + "\"" +
             (failed ? " stroke=\"" + std::string(kFailedColour) + "\" stroke-width=\"1.5\"" : "") + ">" +
             Tooltip(row.time + ", " + std::string(ChannelWord(line.channel)) + ": " + ValueText(line.values[r]) +
                     ", " + row.verdict) +
             "</circle>";
    }
  }
  return svg + "</svg>";
}

}  // namespace

std::string ScanFigure(const RunRecord& run, int scan) {
  if (scan < 0 || static_cast<size_t>(scan) >= run.scans.size()) return {};
  const ScanRecord& record = run.scans[scan];
  if (record.width <= 0 || record.height <= 0) return {};
  const std::string uri = PngDataUri(record.thumbnail);
  if (uri.empty()) return {};
  const double width = record.thumbnail.width, height = record.thumbnail.height;
  const double scale = width / record.width;

  std::string svg = SvgStart(width, height, "scan " + record.name);
  svg += "<image href=\"" + uri + "\" x=\"0\" y=\"0\" width=\"" + Num(width) + "\" height=\"" + Num(height) +
         "\" preserveAspectRatio=\"none\"/>";
  svg += ScanOverlay(run, scan, scale, width) + "</svg>";

  std::string caption = "<strong>" + EscapeHtml(record.name) + "</strong>: " + std::to_string(record.width) +
                        " " + "\xc3\x97" + " " + std::to_string(record.height) + " pixels";
  if (record.xResolution > 0 && record.yResolution > 0)
    caption += ", " + EscapeHtml(ValueText(record.xResolution)) + " \xc3\x97 " +
               EscapeHtml(ValueText(record.yResolution)) + " dpi";
  caption += "<br>" + LegendItem(kPassedColour, "area passed") + LegendItem(kFailedColour, "area failed") +
             LegendItem(kNotRunColour, "area not run") + LegendItem(kMarkColour, "reference mark edge found");
  return Figure(svg, caption);
}

std::string MtfChart(const StageRecord& stage) {
  std::string body;
  bool anyFailed = false;
  for (const char* quantity : {measure::kXMtf, measure::kYMtf}) {
    MtfPanel panel{quantity, {}, {}, {}};
    for (const MeasurementRecord& m : stage.measurements) {
      if (m.quantity != quantity) continue;
      if (std::find(panel.areas.begin(), panel.areas.end(), m.area) == panel.areas.end()) panel.areas.push_back(m.area);
      const int channel = m.channel >= 0 && m.channel < 3 ? m.channel : -1;
      if (std::find(panel.channels.begin(), panel.channels.end(), channel) == panel.channels.end())
        panel.channels.push_back(channel);
      panel.bars.emplace(std::make_pair(m.area, channel), &m);
      anyFailed |= !m.passed;
    }
    if (panel.bars.empty()) continue;
    std::sort(panel.areas.begin(), panel.areas.end());
    // Red, green, blue, then a value of no channel.
    std::sort(panel.channels.begin(), panel.channels.end(),
              [](int a, int b) { return static_cast<unsigned>(a) < static_cast<unsigned>(b); });
    body += "<div><div><strong>" + EscapeHtml(quantity) + "</strong> per bar group</div>" + MtfPanelSvg(stage, panel) +
            "</div>";
  }
  if (body.empty()) return {};
  body = "<div style=\"display:flex;flex-wrap:wrap;gap:1em 2em\">" + body + "</div>";
  std::string caption = "<strong>" + EscapeHtml(stage.name) + "</strong>: measured modulation (1 = full contrast)<br>";
  for (int channel = 0; channel < 3; ++channel)
    caption += LegendItem(kChannelColours[channel], std::string(ChannelName(channel)) + " channel");
  caption += LegendItem("#111", "limit", true);
  if (anyFailed) caption += LegendItem(kFailedColour, std::string(kCross) + " below its limit: failed");
  return Figure(body, caption);
}

std::string OffsetChart(const StageRecord& stage) {
  const MeasurementRecord* found[2] = {nullptr, nullptr};
  for (const MeasurementRecord& m : stage.measurements) {
    if (m.quantity == measure::kXLocation && !found[0]) found[0] = &m;
    if (m.quantity == measure::kYLocation && !found[1]) found[1] = &m;
  }
  if (!found[0] && !found[1]) return {};

  constexpr double kLeft = 60, kTop = 16, kPlot = 220, kBottom = 40, kRight = 20;
  Axis axes[2];
  for (int i = 0; i < 2; ++i) {
    double lo = 0, hi = 0;  // the nominal place is always in view
    if (found[i]) {
      for (double v : {found[i]->value, found[i]->low, found[i]->high})
        if (std::isfinite(v)) lo = std::min(lo, Clamped(v)), hi = std::max(hi, Clamped(v));
    }
    const double pad = std::max((hi - lo) * 0.2, 0.01);
    // Y grows downwards, as on the scanner bed and in the scan.
    axes[i] = i == 0 ? RoundAxis(lo - pad, hi + pad, kLeft, kLeft + kPlot, 4)
                     : RoundAxis(lo - pad, hi + pad, kTop, kTop + kPlot, 4);
  }
  const Axis& ax = axes[0];
  const Axis& ay = axes[1];

  std::string svg = SvgStart(kLeft + kPlot + kRight, kTop + kPlot + kBottom, "reference mark offset");
  // The allowed box; an open side reaches the plot's edge.
  const auto side = [&](const Axis& axis, int i, bool high) {
    const double limit = found[i] ? (high ? found[i]->high : found[i]->low) : NAN;
    return std::isnan(limit) ? (high ? axis.to : axis.from) : axis(limit);
  };
  const double bx0 = side(ax, 0, false), bx1 = side(ax, 0, true), by0 = side(ay, 1, false), by1 = side(ay, 1, true);
  svg += Rect(bx0, by0, bx1 - bx0, by1 - by0, "fill=\"" + std::string(kBoxColour) + "\"");
  for (double tick : Ticks(ax)) {
    svg += Line(ax(tick), kTop, ax(tick), kTop + kPlot, kGridColour, 1);
    svg += Text(ax(tick), kTop + kPlot + 14, ValueText(tick), "text-anchor=\"middle\"");
  }
  for (double tick : Ticks(ay)) {
    svg += Line(kLeft, ay(tick), kLeft + kPlot, ay(tick), kGridColour, 1);
    svg += Text(kLeft - 6, ay(tick) + 4, ValueText(tick), "text-anchor=\"end\"");
  }
  svg += Rect(kLeft, kTop, kPlot, kPlot, "fill=\"none\" stroke=\"" + std::string(kAxisColour) + "\"");
  const std::string boxEdge = " stroke-dasharray=\"5 3\"";
  for (int i = 0; i < 2; ++i) {
    if (!found[i]) continue;
    for (double limit : {found[i]->low, found[i]->high}) {
      if (std::isnan(limit)) continue;
      svg += i == 0 ? Line(ax(limit), by0, ax(limit), by1, kPassedColour, 1.5, boxEdge)
                    : Line(bx0, ay(limit), bx1, ay(limit), kPassedColour, 1.5, boxEdge);
    }
  }
  svg += Line(ax(0), kTop, ax(0), kTop + kPlot, "#999", 1, " stroke-dasharray=\"2 2\"");
  svg += Line(kLeft, ay(0), kLeft + kPlot, ay(0), "#999", 1, " stroke-dasharray=\"2 2\"");
  svg += Text(kLeft + kPlot / 2, kTop + kPlot + 32, "X offset (inch)", "text-anchor=\"middle\"");
  svg += Text(16, kTop + kPlot / 2, "Y offset (inch, down)",
              "transform=\"rotate(-90 16 " + Num(kTop + kPlot / 2) + ")\" text-anchor=\"middle\"");

  const bool placed = found[0] && found[1] && !std::isnan(found[0]->value) && !std::isnan(found[1]->value);
  const bool passed = (!found[0] || found[0]->passed) && (!found[1] || found[1]->passed);
  if (placed) {
    const std::string colour(passed ? kPassedColour : kFailedColour);
    const double x = ax(found[0]->value), y = ay(found[1]->value);
    svg += "<circle cx=\"" + Num(x) + "\" cy=\"" + Num(y) + "\" r=\"6\" fill=\"" + colour +
           "\" stroke=\"#fff\" stroke-width=\"1.5\">" +
           Tooltip(ValueText(found[0]->value) + ", " + ValueText(found[1]->value) + " inch") + "</circle>";
    // A point beyond the plot sits on its edge, ringed.
    if (ax.Outside(found[0]->value) || ay.Outside(found[1]->value))
      svg += "<circle cx=\"" + Num(x) + "\" cy=\"" + Num(y) + "\" r=\"10\" fill=\"none\" stroke=\"" + colour +
             "\" stroke-width=\"2\"/>";
  }
  svg += "</svg>";

  std::string caption = "<strong>" + EscapeHtml(stage.name) + "</strong>: reference mark offset from its nominal place";
  for (const MeasurementRecord* m : found) {
    if (!m) continue;
    const std::string limit = LimitText(m->low, m->high);
    caption += "<br><span style=\"color:" + std::string(m->passed ? kPassedColour : kFailedColour) + "\">" +
               EscapeHtml(m->quantity + ": " + WithUnit(m->value, m->unit) +
                          (limit.empty() ? "" : ", allowed " + limit) + (m->passed ? ", passed" : ", failed")) +
               "</span>";
  }
  caption += "<br>" + LegendItem(kBoxColour, "allowed box") + LegendItem(kPassedColour, "inside") +
             LegendItem(kFailedColour, "outside");
  return Figure(svg, caption);
}

std::string AreaPictures(const StageRecord& stage) {
  constexpr int kReadable = 256;  // the smaller pictures are enlarged to at least this
  constexpr int kLargestShown = 640;  // and the larger shrunk to at most this
  std::string body;
  for (size_t a = 0; a < stage.areas.size(); ++a) {
    const AreaRecord& area = stage.areas[a];
    const std::string uri = PngDataUri(area.picture);
    if (uri.empty()) continue;
    const int longest = std::max(area.picture.width, area.picture.height);
    double scale = 1;
    if (longest < kReadable) scale = std::ceil(static_cast<double>(kReadable) / longest);
    if (longest > kLargestShown) scale = static_cast<double>(kLargestShown) / longest;
    const std::string label = AreaName(stage, static_cast<int>(a));

    std::string caption = "<strong>" + EscapeHtml(label) + "</strong>, " +
                          std::string(OutcomeWord(area.outcome)) + ", " + std::to_string(area.picture.width) +
                          " \xc3\x97 " + std::to_string(area.picture.height) + " pixels";
    for (const MeasurementRecord& m : stage.measurements)
      if (m.area == static_cast<int>(a) && !m.passed)
        caption += "<br><span style=\"color:" + std::string(kFailedColour) + "\">" + EscapeHtml(MeasurementText(m)) +
                   "</span>";
    body += "<figure style=\"margin:0\"><img src=\"" + uri + "\" width=\"" + Num(area.picture.width * scale) +
            "\" height=\"" + Num(area.picture.height * scale) + "\" alt=\"" + EscapeHtml(label) +
            "\" style=\"image-rendering:pixelated;border:2px solid " + std::string(OutcomeColour(area.outcome)) +
            "\"><figcaption style=\"" + std::string(kCaptionStyle) + ";max-width:" +
            Num(std::max(area.picture.width * scale, 200.0)) + "px\">" + caption + "</figcaption></figure>";
  }
  if (body.empty()) return {};
  return Figure("<div style=\"display:flex;flex-wrap:wrap;gap:1.5em\">" + body + "</div>",
                "<strong>" + EscapeHtml(stage.name) + "</strong>: the test areas as the test saw them");
}

std::string TrendChart(const RunHistory& history) {
  if (history.rows.size() < 2) return {};
  const size_t first = history.rows.size() > kTrendRuns ? history.rows.size() - kTrendRuns : 0;
  std::string body;
  bool channels = false;
  for (const TrendKey& key : kTrendKeys) {
    const std::vector<TrendLine> lines = TrendLines(history, key.quantity, first);
    const bool measured = std::any_of(lines.begin(), lines.end(), [](const TrendLine& line) {
      return std::any_of(line.values.begin(), line.values.end(), [](double v) { return std::isfinite(v); });
    });
    if (!measured) continue;
    channels |= std::any_of(lines.begin(), lines.end(), [](const TrendLine& line) { return line.channel >= 0; });
    body += TrendPanel(history, first, key, lines);
  }
  if (body.empty()) return {};
  std::string caption = "The last " + std::to_string(history.rows.size() - first) + " runs, oldest left<br>";
  if (channels)
    for (int channel = 0; channel < 3; ++channel)
      caption += LegendItem(kChannelColours[channel], std::string(ChannelName(channel)) + " channel");
  caption += LegendItem("#fbe3e3", "run failed");
  return Figure("<div style=\"display:flex;flex-wrap:wrap;gap:1em\">" + body + "</div>", caption);
}
