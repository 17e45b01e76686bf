/*
 * Turns a run's records into HTML figures with inline SVG charts and embedded PNG pictures, built
 * by appending to strings. The chart functions at the end pick out the measurements they need,
 * hand them to the panel helpers above them, and wrap the result with a caption; they return an
 * empty string when there is nothing to show. Axis maps values to pixels, Num writes coordinates,
 * and ValueText writes the numbers people read. ShiftOfMark and QuantityLabel supply wording
 * rather than pictures. No changeable state is shared between calls, so the figures can be made in
 * any order.
 */
#include "runpage/detail/report_pictures.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string_view>
#include <vector>

#include "imaging/png_writer.h"
#include "platform/ascii.h"
#include "plugin_api/measurement_sink.h"
#include "runpage/detail/base64.h"
#include "runpage/detail/html_text.h"

namespace {

// The outcome colours serve both the drawing and the legends in the captions, so a change here
// keeps the two in step.
constexpr std::string_view kPassedColour = "#1a7f37";
constexpr std::string_view kFailedColour = "#c62828";
constexpr std::string_view kNotRunColour = "#8a8a8a";
constexpr std::string_view kKeptColour = "#6d4c9f";
constexpr std::string_view kMarkColour = "#0091ea";
constexpr std::string_view kBoxColour = "#e8f5e9";
constexpr std::string_view kAxisColour = "#444";
constexpr std::string_view kGridColour = "#e4e4e4";
// Indexed by channel number: 0 red, 1 green, 2 blue. Check the range first, as ChannelColour does.
constexpr std::string_view kChannelColours[] = {"#d32f2f", "#2e7d32", "#1565c0"};
constexpr std::string_view kNoChannelColour = "#555";

// These signs are spelled as UTF-8 bytes, so a page that holds them has to be read as UTF-8.
constexpr std::string_view kInfinity = "\xe2\x88\x9e";  // the infinity sign
constexpr std::string_view kMinus = "\xe2\x88\x92";
constexpr std::string_view kEllipsis = "\xe2\x80\xa6";
constexpr std::string_view kCross = "\xe2\x9c\x97";

// The styles are written into each figure's own markup, so the figures need no style sheet from
// the page around them.
constexpr std::string_view kFigureStyle = "margin:0 0 1.5em;font-family:sans-serif;font-size:14px";
constexpr std::string_view kCaptionStyle = "margin-top:.4em;color:#333";

// Values beyond this are drawn at it, so a wild measurement keeps every
// coordinate finite and short.
constexpr double kLargest = 1e9;

// ---- numbers

// A coordinate for SVG: always a finite plain number, at most two decimals.
std::string Num(double value) {
  // NaN and infinity would print as words, which SVG does not accept as a coordinate. Both become
  // 0, so a caller that must not draw a missing value has to test for it beforehand.
  if (!std::isfinite(value)) value = 0;
  value = std::clamp(value, -kLargest, kLargest);
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  // With "%.2f" there is always a decimal point, so stripping zeros stops there and never eats
  // into the whole part: "100.00" becomes "100." and then "100", while "12.50" becomes "12.5".
  std::string number = text;
  while (number.back() == '0') number.pop_back();
  if (number.back() == '.') number.pop_back();
  // A small negative such as -0.001 rounds to "-0.00" and is stripped to "-0", which is written as
  // plain "0".
  return number == "-0" ? "0" : number;
}

// A measured value as people read it.
std::string ValueText(double value) {
  if (std::isnan(value)) return "n/a";
  if (std::isinf(value)) return value > 0 ? std::string(kInfinity) : std::string(kMinus) + std::string(kInfinity);
  char text[32];
  // Four significant digits: 0.123456 reads "0.1235". Very large or small values come out in
  // exponent form, so this text is for reading and not for coordinates, which go through Num.
  std::snprintf(text, sizeof text, "%.4g", value);
  std::string number = text;
  if (number[0] == '-') number = std::string(kMinus) + number.substr(1);
  return number == "-0" ? "0" : number;
}

// A value that is not finite gets no unit, so a missing one reads "n/a" and not "n/a inch".
std::string WithUnit(double value, std::string_view unit) {
  return unit.empty() || !std::isfinite(value) ? ValueText(value) : ValueText(value) + " " + std::string(unit);
}

// "at least 0.35", "0.1 to 0.2"; empty when the value had no limit.
std::string LimitText(double low, double high) {
  // NaN stands for "no limit" on that side, here and in the charts below.
  const bool hasLow = !std::isnan(low);
  const bool hasHigh = !std::isnan(high);
  if (hasLow && hasHigh) return ValueText(low) + " to " + ValueText(high);
  if (hasLow) return "at least " + ValueText(low);
  if (hasHigh) return "at most " + ValueText(high);
  return {};
}

// Keeps sums and spans of wild values finite before an axis is built from them; Num applies the
// same bound to the pixels.
double Clamped(double value) { return std::clamp(value, -kLargest, kLargest); }

// An axis from `lo` to `hi` in round steps, with the values' pixels.
struct Axis {
  // hi must be greater than lo, since the mapping divides by their difference. RoundAxis sees to
  // that by widening an empty range.
  double lo = 0, hi = 1, step = 0.25;
  double from = 0, to = 1;  // the pixels of lo and hi

  // Values outside the axis are drawn at its ends.
  double operator()(double value) const {
    // `from` may be larger than `to`: a vertical axis that grows upwards passes its bottom pixel
    // as `from`. NaN lands on lo, so callers test for NaN where it must not look like a real
    // value.
    const double v = std::isnan(value) ? lo : std::clamp(value, lo, hi);
    return from + (v - lo) / (hi - lo) * (to - from);
  }
  // Written as a negated range test so that NaN, which fails both comparisons, counts as outside.
  bool Outside(double value) const { return !(value >= lo && value <= hi); }
};

// Round ends and about `count` steps covering [lo, hi]; both finite.
Axis RoundAxis(double lo, double hi, double from, double to, int count = 5) {
  // The range is widened when it has next to no width, since the logarithm and the divisions below
  // need a positive span. Two equal values of 5 are padded by a tenth to 4.5 and 5.5; two zeros
  // become -1 and 1.
  lo = Clamped(lo);
  hi = Clamped(hi);
  if (lo > hi) std::swap(lo, hi);
  if (hi - lo < 1e-9 * std::max(1.0, std::abs(hi))) {
    const double pad = std::abs(lo) > 1e-6 ? std::abs(lo) * 0.1 : 1;
    lo -= pad;
    hi += pad;
  }
  // The step is the raw step rounded up to 1, 2, 5 or 10 times a power of ten. For 0 to 1.3 in 5
  // steps: raw 0.26, magnitude 0.1, fraction 2.6, so the step is 0.5 and the axis runs from 0 to
  // 1.5. Both ends move outwards to whole steps, so the given range always stays inside.
  const double raw = (hi - lo) / count;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double fraction = raw / magnitude;
  const double step = (fraction <= 1 ? 1 : fraction <= 2 ? 2 : fraction <= 5 ? 5 : 10) * magnitude;
  return {std::floor(lo / step) * step, std::ceil(hi / step) * step, step, from, to};
}

// Each tick is computed from its index and not by adding steps up, so rounding errors do not pile
// up. The small tolerance keeps the last tick when it lands a hair beyond hi, and the loop's bound
// caps the list at 41 ticks.
std::vector<double> Ticks(const Axis& axis) {
  std::vector<double> ticks;
  for (int i = 0; i <= 40; ++i) {
    double value = axis.lo + i * axis.step;
    if (value > axis.hi + axis.step * 1e-6) break;
    // A tick meant to be zero can come out as something like 1e-17, which would be labelled in
    // exponent form.
    if (std::abs(value) < axis.step * 1e-6) value = 0;
    ticks.push_back(value);
  }
  return ticks;
}

// ---- markup

// Text of at most `limit` characters, cut on a character's boundary.
std::string Shortened(const std::string& text, size_t limit) {
  // `limit` counts bytes, not characters, so text with multi-byte characters is cut sooner. The
  // cut steps back over UTF-8 continuation bytes (binary 10xxxxxx) to the start of a character,
  // and the ellipsis comes on top of the limit.
  if (text.size() <= limit) return text;
  size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + std::string(kEllipsis);
}

// Opens the element only; the caller appends the closing tag. One unit of the drawing is one CSS
// pixel at full size, and the style lets the drawing shrink with a narrow page while keeping its
// shape.
std::string SvgStart(double width, double height, std::string_view label) {
  return "<svg viewBox=\"0 0 " + Num(width) + " " + Num(height) + "\" width=\"" + Num(width) + "\" height=\"" +
         Num(height) + "\" role=\"img\" aria-label=\"" + EscapeHtml(label) +
         "\" font-family=\"sans-serif\" font-size=\"11\" style=\"max-width:100%;height:auto\">";
}

// `extra` is put straight after a closing quote and is not escaped, so it must be ready-made
// attributes that begin with a space.
std::string Line(double x0, double y0, double x1, double y1, std::string_view colour, double width,
                 std::string_view extra = {}) {
  return "<line x1=\"" + Num(x0) + "\" y1=\"" + Num(y0) + "\" x2=\"" + Num(x1) + "\" y2=\"" + Num(y1) +
         "\" stroke=\"" + std::string(colour) + "\" stroke-width=\"" + Num(width) + "\"" + std::string(extra) + "/>";
}

// `attributes` goes in as it stands, without a leading space. SVG does not draw a rectangle of
// negative size, so one given from its far corner is turned round: x 50 with width -20 becomes x
// 30 with width 20.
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

// A title element describes the element it sits in, so it has to go inside the group or shape that
// should show it on hover.
std::string Tooltip(std::string_view text) { return "<title>" + EscapeHtml(text) + "</title>"; }

// `text` is escaped here, but `colour` goes into the style as it stands and must be one of the
// fixed colours. A dashed swatch stands for a limit line, a filled one for an area, bar or line.
std::string LegendItem(std::string_view colour, std::string_view text, bool dashed = false) {
  const std::string swatch =
      dashed ? "border-top:2px dashed " + std::string(colour) + ";height:0;vertical-align:.25em"
             : "background:" + std::string(colour) + ";height:.8em;vertical-align:-.05em";
  return "<span style=\"white-space:nowrap;margin-right:1.2em\"><span style=\"display:inline-block;width:1.4em;" +
         swatch + "\"></span> " + EscapeHtml(text) + "</span>";
}

// Both arguments are markup and are not escaped here; callers escape names, notes and other record
// text before they get this far.
std::string Figure(std::string_view body, std::string_view caption) {
  return "<figure style=\"" + std::string(kFigureStyle) + "\">" + std::string(body) + "<figcaption style=\"" +
         std::string(kCaptionStyle) + "\">" + std::string(caption) + "</figcaption></figure>\n";
}

// The value axis on the left of a plot, with grid lines across it.
std::string LeftAxis(const Axis& axis, double left, double right) {
  // Works for an axis whose `from` is the bottom pixel of the plot. The grid is drawn here, so
  // whatever should lie over it must be appended after this call.
  std::string svg = Line(left, axis.from, left, axis.to, kAxisColour, 1);
  for (double tick : Ticks(axis)) {
    const double y = axis(tick);
    svg += Line(left, y, right, y, kGridColour, 1);
    svg += Line(left - 4, y, left, y, kAxisColour, 1);
    // The 4 pixels lower the baseline so that the number sits level with its grid line.
    svg += Text(left - 6, y + 4, ValueText(tick), "text-anchor=\"end\"");
  }
  return svg;
}

// ---- pictures

bool ValidPicture(const RgbPicture& picture) {
  // The sizes are widened before they are multiplied, so a large picture does not overflow int.
  // The pixel count must match exactly, three bytes to a pixel with no padding between rows, which
  // is the layout PngDataUri describes to the encoder.
  return picture.width > 0 && picture.height > 0 &&
         picture.pixels.size() == static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 3;
}

// The picture as a data: URI; empty when it cannot be encoded.
std::string PngDataUri(const RgbPicture& picture) {
  // An empty result covers both a missing picture and a failed encoding. Callers leave the picture
  // out in either case.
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
  // The switch has no default, so a compiler that warns about unhandled enumerators points here
  // when an outcome is added. kNotRun shares the final return with values outside the enumeration.
  switch (outcome) {
    case AreaOutcome::kPassed: return kPassedColour;
    case AreaOutcome::kFailed: return kFailedColour;
    case AreaOutcome::kKept: return kKeptColour;
    case AreaOutcome::kNotRun: break;
  }
  return kNotRunColour;
}

std::string_view OutcomeWord(AreaOutcome outcome) {
  switch (outcome) {
    case AreaOutcome::kPassed: return "passed";
    case AreaOutcome::kFailed: return "failed";
    case AreaOutcome::kKept: return kPictureKept;
    case AreaOutcome::kNotRun: break;
  }
  return "not run";
}

// A negative area marks a measurement of the stage as a whole, which has no entry in stage.areas.
std::string AreaName(const StageRecord& stage, int area) { return area < 0 ? "whole stage" : AreaLabel(stage, area); }

std::string_view ChannelWord(int channel) { return channel >= 0 && channel < 3 ? ChannelName(channel) : "all"; }

std::string_view ChannelColour(int channel) {
  return channel >= 0 && channel < 3 ? kChannelColours[channel] : kNoChannelColour;
}

// "X MTF, green: 0.21 (limit at least 0.35)"
std::string MeasurementText(const MeasurementRecord& m) {
  // A note takes the place of the value, for a measurement that has words instead of a number. A
  // negative channel is left out of the text. The result is plain text, to be escaped by whoever
  // puts it into markup.
  std::string text = QuantityLabel(m.quantity);
  if (m.channel >= 0) text += ", " + std::string(ChannelWord(m.channel));
  text += ": " + (m.note.empty() ? WithUnit(m.value, m.unit) : m.note);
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

// Areas and marks are stored in pixels of the scan; `scale` turns them into pixels of the
// thumbnail, the same factor both ways.
std::string ScanOverlay(const RunRecord& run, int scan, double scale, double pictureWidth) {
  std::string svg;
  for (const StageRecord& stage : run.stages) {
    for (const AreaRecord& area : stage.areas) {
      // Num would turn a coordinate that is not finite into 0 and draw a false box at the corner,
      // so such areas are skipped altogether.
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
      // On a picture 500 wide, a 20-byte label at x 300 needs 300 + 2 + 130 = 432 and starts at
      // the area's left. A 40-byte one needs 562, so it ends at the area's right edge, or at the
      // picture's where the area reaches beyond it.
      const bool endAligned = x + 2 + shown.size() * kLabelCharWidth > pictureWidth;
      const double right = std::min(x + area.width * scale, pictureWidth) - 2;
      // The white stroke is painted under the fill, which keeps the label readable on dark and
      // light parts of the scan alike.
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
  // The bars are keyed by area and channel and point into the stage's measurements, which must
  // outlive the panel and stay unchanged while it is in use.
  const char* quantity;
  std::vector<int> areas;     // in the stage's order
  std::vector<int> channels;  // red, green, blue, then none
  std::map<std::pair<int, int>, const MeasurementRecord*> bars;
};

// The highest frequency a scan can hold, in cycles per pixel.
constexpr double kNyquist = 0.5;

// The two lines under a bar group.
struct GroupName {
  std::string first, second;
};

// The resolution along the quantity's direction of the scan `area` was cut
// from; 0 when unknown.
double AreaResolution(const RunRecord& run, const StageRecord& stage, int area, std::string_view quantity) {
  if (area < 0 || static_cast<size_t>(area) >= stage.areas.size()) return 0;
  // Both indexes come from the record and are checked before use. An area that belongs to no known
  // scan gives 0, which callers take as "leave the resolution out".
  const int scan = stage.areas[area].scan;
  if (scan < 0 || static_cast<size_t>(scan) >= run.scans.size()) return 0;
  return quantity == measure::kYMtf ? run.scans[scan].yResolution : run.scans[scan].xResolution;
}

// A bar group's name under its bars: its frequency on the target and in
// cycles per pixel of its scan along the panel's direction; the area's own
// name where the frequency is not known.
GroupName BarGroupName(const RunRecord& run, const StageRecord& stage, int area, std::string_view quantity) {
  const bool known = area >= 0 && static_cast<size_t>(area) < stage.areas.size();
  // NaN stands for an area that does not exist. The negated test on the next line catches it
  // together with zero and negative frequencies.
  const double lpi = known ? stage.areas[area].linePairsPerInch : NAN;
  if (!(lpi > 0) || !std::isfinite(lpi)) return {Shortened(AreaName(stage, area), 12), {}};
  GroupName name{ValueText(lpi) + " lp/in", {}};
  // 100 lp/in on a scan of 600 dpi gives 100 / 600, shown as "0.167 c/px". Without a resolution
  // the second line stays empty.
  if (const double dpi = AreaResolution(run, stage, area, quantity); dpi > 0) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f c/px", lpi / dpi);
    name.second = text;
  }
  return name;
}

std::string MtfPanelSvg(const RunRecord& run, const StageRecord& stage, const MtfPanel& panel) {
  constexpr double kLeft = 52, kRight = 16, kTop = 14, kPlot = 180, kBottom = 46, kBar = 13;
  // Wide enough for the group's name under it.
  const double groupWidth = std::max(panel.channels.size() * kBar + 18, 72.0);
  // Three groups need 216 and get the least width of 260; four need 288 and set the width
  // themselves. The margin left over is split evenly by `offset` below.
  const double plotWidth = std::max(260.0, panel.areas.size() * groupWidth);
  const double width = kLeft + plotWidth + kRight, height = kTop + kPlot + kBottom;

  // The axis covers 0 to 1 at least, so panels of ordinary values share a scale. Values and limits
  // can stretch it only to 2 and -1: a value of 7 leaves the top at 2 and gets an arrow, and does
  // not squash the other bars.
  double top = 1.0, bottom = 0.0;
  for (const auto& [key, m] : panel.bars) {
    for (double v : {m->value, m->low, m->high})
      if (std::isfinite(v)) top = std::max(top, std::min(v, 2.0)), bottom = std::min(bottom, std::max(v, -1.0));
  }
  // The bottom pixel goes with the lowest value, because y grows downwards in SVG and the bars
  // should grow upwards.
  const Axis axis = RoundAxis(bottom, top, kTop + kPlot, kTop);

  std::string svg = SvgStart(width, height, std::string(panel.quantity) + " per bar group");
  svg += LeftAxis(axis, kLeft, kLeft + plotWidth);
  svg += Text(14, kTop + kPlot / 2, "modulation", "transform=\"rotate(-90 14 " + Num(kTop + kPlot / 2) +
                                                     ")\" text-anchor=\"middle\"");
  // Zero is always on this axis, as the range starts from 0 to 1 and only widens. Bars therefore
  // grow from a real zero line, downwards for negative values.
  const double zero = axis(0);
  const double offset = (plotWidth - panel.areas.size() * groupWidth) / 2;
  for (size_t g = 0; g < panel.areas.size(); ++g) {
    const int area = panel.areas[g];
    const double groupLeft = kLeft + offset + g * groupWidth + 9;
    const std::string name = AreaName(stage, area);
    const GroupName shown = BarGroupName(run, stage, area, panel.quantity);
    // Centres the bars in the group: with a width of 72 and three channels, (54 - 39) / 2 leaves
    // 7.5 pixels on either side.
    const double barsLeft = groupLeft + (groupWidth - 18 - panel.channels.size() * kBar) / 2;
    const double middle = groupLeft + (groupWidth - 18) / 2;
    svg += "<g>" + Tooltip(name) + Text(middle, kTop + kPlot + 16, shown.first, "text-anchor=\"middle\"");
    if (!shown.second.empty())
      svg += Text(middle, kTop + kPlot + 29, shown.second, "text-anchor=\"middle\" fill=\"#555\"");
    svg += "</g>";
    for (size_t c = 0; c < panel.channels.size(); ++c) {
      // A channel this group has no measurement for leaves its slot empty, so a channel keeps the
      // same place in every group.
      const auto found = panel.bars.find({area, panel.channels[c]});
      if (found == panel.bars.end()) continue;
      const MeasurementRecord& m = *found->second;
      const double x = barsLeft + c * kBar;
      svg += "<g>" + Tooltip(name + ", " + MeasurementText(m) + (m.passed ? "" : ", failed"));
      // Only NaN is written as "n/a". An infinite value is drawn as a bar to the axis's end, with
      // the arrow that marks a value beyond it.
      if (std::isnan(m.value)) {
        svg += Text(x + kBar / 2 + 3, zero - 4, "n/a",
                    "transform=\"rotate(-90 " + Num(x + kBar / 2 + 3) + " " + Num(zero - 4) + ")\" font-size=\"9\"" +
                        (m.passed ? "" : " fill=\"" + std::string(kFailedColour) + "\""));
      } else {
        const double y = axis(m.value);
        // The smaller y is the bar's top whichever side of zero the value is on, and the height is
        // the distance to zero.
        svg += Rect(x + 1, std::min(y, zero), kBar - 2, std::abs(zero - y),
                    "fill=\"" + std::string(ChannelColour(m.channel)) + "\"" +
                        (m.passed ? "" : " stroke=\"#000\" stroke-width=\"1.5\""));
        // A value beyond the axis shows as a bar to its end and an arrow.
        if (axis.Outside(m.value))
          svg += Text(x + kBar / 2, m.value > axis.hi ? y + 10 : y - 3, m.value > axis.hi ? "\xe2\x96\xb2" : "\xe2\x96\xbc",
                      "text-anchor=\"middle\" font-size=\"9\" fill=\"#fff\"");
      }
      // Limits are drawn for a bar without a value too. They reach a pixel past the bar on both
      // sides, so they stay visible against it.
      for (double limit : {m.low, m.high})
        if (std::isfinite(limit))
          svg += Line(x - 1, axis(limit), x + kBar + 1, axis(limit), "#111", 2, " stroke-dasharray=\"3 2\"");
      if (!m.passed && !std::isnan(m.value))
        svg += Text(x + kBar / 2, std::min(axis(m.value), zero) - 4, kCross,
                    "text-anchor=\"middle\" font-weight=\"bold\" fill=\"" + std::string(kFailedColour) + "\"");
      svg += "</g>";
    }
  }
  // Drawn after the bars so that the zero line is not covered by them.
  svg += Line(kLeft, zero, kLeft + plotWidth, zero, kAxisColour, 1);
  svg += Text(kLeft + plotWidth / 2, height - 4, "bar group", "text-anchor=\"middle\"");
  return svg + "</svg>";
}

// ---- history

// Whether a history column holds `quantity`: its name is the quantity's, or
// starts with it and goes on after a separator.
bool ColumnOf(const std::string& column, std::string_view quantity) {
  // The match is case-sensitive. For the quantity "X MTF", the column "X MTF green" belongs to it
  // while "X MTFs" does not, because a letter follows directly. A column shorter than the quantity
  // fails the first comparison, so the index below stays in range.
  if (column.compare(0, quantity.size(), quantity) != 0) return false;
  return column.size() == quantity.size() || !std::isalnum(static_cast<unsigned char>(column[quantity.size()]));
}

// The channel a column names after its quantity; -1 for none.
int ColumnChannel(const std::string& column, size_t after) {
  // Only the part after the quantity is searched, in lower case, so the names from ChannelName
  // have to be lower case to match. The name must stand as a whole word: "green" counts,
  // "greenish" does not. Channels are tried in order, so a column with two names goes to the lower
  // channel.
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
  // The least span of the value axis, so that runs that differ by less than
  // matters draw flat instead of filling the panel with their noise.
  double minSpan;
};

// The panels appear in this order. Each title carries the unit, since the numbers on the axis have
// none.
constexpr TrendKey kTrendKeys[] = {
    {measure::kXLocation, "X location (inch)", 0.02},
    {measure::kYLocation, "Y location (inch)", 0.02},
    {measure::kXMtf, "X MTF, mean of the bar groups", 0.1},
    {measure::kYMtf, "Y MTF, mean of the bar groups", 0.1},
    {measure::kReference, "Reference contrast (levels of 255)", 20},
};

// The distinct limits this run judged `quantity` against.
std::vector<double> TrendLimits(const std::vector<StageRecord>& stages, std::string_view quantity) {
  // A limit shared by many bar groups is kept once, so its line is not drawn over and over. Limits
  // are compared for exact equality.
  std::vector<double> limits;
  for (const StageRecord& stage : stages)
    for (const MeasurementRecord& m : stage.measurements)
      if (m.quantity == quantity)
        for (double limit : {m.low, m.high})
          if (std::isfinite(limit) && std::find(limits.begin(), limits.end(), limit) == limits.end())
            limits.push_back(Clamped(limit));
  return limits;
}

constexpr size_t kTrendRuns = 30;

// One line of a trend panel: the mean of its columns per run, NaN where none was measured.
struct TrendLine {
  int channel;
  std::vector<double> values;
};

// Gives one value for each row from `first` on, with NaN as the placeholder, so index r of a line
// always belongs to row first + r. TrendPanel relies on this.
std::vector<TrendLine> TrendLines(const RunHistory& history, std::string_view quantity, size_t first) {
  std::map<int, std::vector<size_t>> columns;
  // Columns of the same channel are gathered into one line. The map sorts by channel, so the line
  // of columns without a channel (-1) comes first.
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
        // A row may hold fewer values than there are columns. Missing values count neither in the
        // sum nor in the divisor: 0.4, NaN and 0.5 give a mean of 0.45.
        if (c < values.size() && std::isfinite(values[c])) sum += Clamped(values[c]), ++count;
      }
      line.values.push_back(count > 0 ? sum / count : NAN);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// Needs at least one row from `first` on, since the first and the last row are read for the dates.
// TrendChart makes sure of two.
std::string TrendPanel(const RunHistory& history, size_t first, const TrendKey& key,
                       const std::vector<TrendLine>& lines, const std::vector<double>& limits) {
  constexpr double kLeft = 56, kRight = 12, kTop = 22, kPlot = 100, kBottom = 28, kPlotWidth = 240;
  const size_t runs = history.rows.size() - first;
  // Starting from reversed infinities lets any finite value set both ends; if none does, lo stays
  // above hi and the range falls back to 0 to 1.
  double lo = INFINITY, hi = -INFINITY;
  for (const TrendLine& line : lines)
    for (double v : line.values)
      if (std::isfinite(v)) lo = std::min(lo, v), hi = std::max(hi, v);
  for (double limit : limits) lo = std::min(lo, limit), hi = std::max(hi, limit);
  if (lo > hi) lo = 0, hi = 1;
  // Locations from 0.100 to 0.104 span less than 0.02, so the range becomes 0.092 to 0.112 around
  // the middle 0.102 and the line looks nearly flat.
  if (hi - lo < key.minSpan) {
    const double middle = lo / 2 + hi / 2;
    lo = middle - key.minSpan / 2;
    hi = middle + key.minSpan / 2;
  }
  // The extra tenth keeps points and limit lines off the plot's edges.
  const double pad = (hi - lo) * 0.1;
  const Axis axis = RoundAxis(lo - pad, hi + pad, kTop + kPlot, kTop, 3);
  // The first run sits on the left edge and the last on the right, so 30 runs have 29 gaps of
  // about 8.3 pixels. A single run is put at the left, which avoids dividing by zero.
  const auto xOf = [&](size_t run) { return kLeft + (runs > 1 ? kPlotWidth * run / (runs - 1) : 0); };

  std::string svg = SvgStart(kLeft + kPlotWidth + kRight, kTop + kPlot + kBottom, key.title);
  svg += Text(kLeft, 14, key.title, "font-weight=\"bold\"");
  // Failed runs as a band behind the lines.
  const double band = std::max(4.0, kPlotWidth / std::max<size_t>(runs, 1) * 0.8);
  for (size_t r = 0; r < runs; ++r) {
    const HistoryRow& row = history.rows[first + r];
    // The comparison is exact, so any verdict other than "PASSED" is shown as a failure, here and
    // in the ring round the points below.
    if (row.verdict == "PASSED") continue;
    svg += "<g>" + Tooltip(row.time + ": " + row.verdict) +
           Rect(xOf(r) - band / 2, kTop, band, kPlot, "fill=\"#fbe3e3\"") + "</g>";
  }
  svg += LeftAxis(axis, kLeft, kLeft + kPlotWidth);
  svg += Line(kLeft, kTop + kPlot, kLeft + kPlotWidth, kTop + kPlot, kAxisColour, 1);
  for (double limit : limits)
    svg += "<g>" + Tooltip("limit " + ValueText(limit)) +
           Line(kLeft, axis(limit), kLeft + kPlotWidth, axis(limit), "#111", 1.5, " stroke-dasharray=\"4 3\"") + "</g>";
  // The first and last run's date and time, without the seconds.
  svg += Text(kLeft, kTop + kPlot + 16, history.rows[first].time.substr(0, 16));
  // A time shorter than 16 characters is shown whole.
  svg += Text(kLeft + kPlotWidth, kTop + kPlot + 16, history.rows.back().time.substr(0, 16), "text-anchor=\"end\"");
  for (const TrendLine& line : lines) {
    const std::string colour(ChannelColour(line.channel));
    std::string points;
    // The loop runs one step past the last run so that the line still being collected is written
    // out. The test of r comes first in the condition, which keeps that extra step from reading
    // beyond the values.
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
    // The points come after the lines so that they lie on top. They also show a run whose
    // neighbours have no value, for which a polyline of one point draws nothing.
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
  // An empty string means no figure: an unknown scan, a scan without a size, or a thumbnail that
  // cannot be encoded. The width must be positive before the scale divides by it.
  if (scan < 0 || static_cast<size_t>(scan) >= run.scans.size()) return {};
  const ScanRecord& record = run.scans[scan];
  if (record.width <= 0 || record.height <= 0) return {};
  const std::string uri = PngDataUri(record.thumbnail);
  if (uri.empty()) return {};
  const double width = record.thumbnail.width, height = record.thumbnail.height;
  // Taken from the widths and used for heights too, so the thumbnail has to keep the scan's
  // proportions for the boxes to fit. A thumbnail 800 wide of a scan 4000 wide gives 0.2, which
  // draws an area at x 1000 at 200.
  const double scale = width / record.width;

  std::string svg = SvgStart(width, height, "scan " + record.name);
  svg += "<image href=\"" + uri + "\" x=\"0\" y=\"0\" width=\"" + Num(width) + "\" height=\"" + Num(height) +
         "\" preserveAspectRatio=\"none\"/>";
  // The overlay is appended after the image, because SVG paints in document order and the picture
  // would cover it otherwise.
  svg += ScanOverlay(run, scan, scale, width) + "</svg>";

  std::string caption = "<strong>" + EscapeHtml(record.name) + "</strong>: " + std::to_string(record.width) +
                        " " + "\xc3\x97" + " " + std::to_string(record.height) + " pixels";
  if (record.xResolution > 0 && record.yResolution > 0)
    caption += ", " + EscapeHtml(ValueText(record.xResolution)) + " \xc3\x97 " +
               EscapeHtml(ValueText(record.yResolution)) + " dpi";
  caption += "<br>" + LegendItem(kPassedColour, "area passed") + LegendItem(kFailedColour, "area failed") +
             LegendItem(kNotRunColour, "area not run");
  // The legend explains the kept colour only when an area on this very scan uses it; the other
  // entries are always there.
  const bool kept = std::any_of(run.stages.begin(), run.stages.end(), [&](const StageRecord& stage) {
    return std::any_of(stage.areas.begin(), stage.areas.end(),
                       [&](const AreaRecord& a) { return a.scan == scan && a.outcome == AreaOutcome::kKept; });
  });
  if (kept) caption += LegendItem(kKeptColour, "area's " + std::string(kPictureKept));
  caption += LegendItem(kMarkColour, "reference mark edge found");
  return Figure(svg, caption);
}

std::string MtfChart(const RunRecord& run, const StageRecord& stage) {
  std::string body;
  bool anyFailed = false;
  // Collected over both panels, for the caption below them.
  std::vector<double> resolutions;
  for (const char* quantity : {measure::kXMtf, measure::kYMtf}) {
    MtfPanel panel{quantity, {}, {}, {}};
    for (const MeasurementRecord& m : stage.measurements) {
      if (m.quantity != quantity) continue;
      if (std::find(panel.areas.begin(), panel.areas.end(), m.area) == panel.areas.end()) panel.areas.push_back(m.area);
      // Every channel outside 0 to 2 becomes -1, so such values share one slot. The sort below
      // compares as unsigned, where -1 is the largest number and comes last.
      const int channel = m.channel >= 0 && m.channel < 3 ? m.channel : -1;
      if (std::find(panel.channels.begin(), panel.channels.end(), channel) == panel.channels.end())
        panel.channels.push_back(channel);
      // When an area and channel were measured twice, the first measurement is drawn, since
      // emplace leaves an existing entry alone. A failure of the second still counts in anyFailed.
      panel.bars.emplace(std::make_pair(m.area, channel), &m);
      anyFailed |= !m.passed;
    }
    if (panel.bars.empty()) continue;
    // Area numbers follow the stage's order; a measurement of the whole stage, with a negative
    // number, comes first.
    std::sort(panel.areas.begin(), panel.areas.end());
    // Red, green, blue, then a value of no channel.
    std::sort(panel.channels.begin(), panel.channels.end(),
              [](int a, int b) { return static_cast<unsigned>(a) < static_cast<unsigned>(b); });
    // A set the test did not measure says why above its empty groups.
    std::string notes;
    // A note already contained in the collected text is not added again, so one reason shared by
    // many groups appears once.
    for (const auto& [key, m] : panel.bars)
      if (!m->note.empty() && notes.find(m->note) == std::string::npos) notes += (notes.empty() ? "" : "; ") + m->note;
    body += "<div><div><strong>" + EscapeHtml(quantity) + "</strong> per bar group" +
            (notes.empty() ? "" : "<br><span style=\"color:#8a5a00\">" + EscapeHtml(notes) + "</span>") + "</div>" +
            MtfPanelSvg(run, stage, panel) + "</div>";
    for (int area : panel.areas) {
      const double dpi = AreaResolution(run, stage, area, quantity);
      // X and Y may be scanned at different resolutions. Each distinct one is named once in the
      // caption.
      if (dpi > 0 && std::find(resolutions.begin(), resolutions.end(), dpi) == resolutions.end())
        resolutions.push_back(dpi);
    }
  }
  if (body.empty()) return {};
  body = "<div style=\"display:flex;flex-wrap:wrap;gap:1em 2em\">" + body + "</div>";
  std::string caption = "<strong>" + EscapeHtml(stage.name) + "</strong>: measured modulation (1 = full contrast)<br>";
  // What the groups' names mean, and how fine a scan can go.
  caption += "Bar groups by frequency: line pairs per inch (lp/in) on the target, and cycles per pixel (c/px)";
  for (size_t i = 0; i < resolutions.size(); ++i) {
    caption += (i == 0 ? " at the scan's " : " or ") + EscapeHtml(ValueText(resolutions[i])) + " dpi";
  }
  caption += "; a scan holds at most " + ValueText(kNyquist) + " c/px (the Nyquist limit";
  // The limit in line pairs per inch depends on the resolution, so it is given only when there is
  // a single one: 0.5 * 600 dpi is 300 lp/in.
  if (resolutions.size() == 1) caption += ", " + EscapeHtml(ValueText(kNyquist * resolutions[0])) + " lp/in";
  caption += ").<br>";
  for (int channel = 0; channel < 3; ++channel)
    caption += LegendItem(kChannelColours[channel], std::string(ChannelName(channel)) + " channel");
  caption += LegendItem("#111", "limit", true);
  if (anyFailed) caption += LegendItem(kFailedColour, std::string(kCross) + " below its limit: failed");
  return Figure(body, caption);
}

// Only the ending of the stored name is replaced: a name ending in "red/green" keeps whatever
// stands before it and ends in "(red - green) / green". Other names are returned as they are.
std::string QuantityLabel(std::string_view quantity) {
  // The colour balance is a difference relative to green, not a ratio.
  constexpr std::pair<std::string_view, std::string_view> kDifferences[] = {
      {"red/green", "(red - green) / green"}, {"blue/green", "(blue - green) / green"}};
  std::string label(quantity);
  for (const auto& [stored, shown] : kDifferences)
    if (label.ends_with(stored)) return label.substr(0, label.size() - stored.size()) + std::string(shown);
  return label;
}

// Turns the measured location into the mark's shift as seen on the scan, and words it. OffsetChart
// draws from the same result, so picture and text agree on the direction.
MarkShift ShiftOfMark(const StageRecord& stage) {
  MarkShift shift;
  bool failed[2] = {false, false};
  for (int i = 0; i < 2; ++i) {
    const char* quantity = i == 0 ? measure::kXLocation : measure::kYLocation;
    const auto m = std::find_if(stage.measurements.begin(), stage.measurements.end(),
                                [&](const MeasurementRecord& r) { return r.quantity == quantity; });
    if (m == stage.measurements.end()) continue;
    // The shift has the opposite sign of the location, so the limits change places as well as
    // sign. A location of 0.12 allowed from -0.05 to 0.10 becomes a shift of -0.12 allowed from
    // -0.10 to 0.05. A missing limit stays NaN and moves to the other side.
    shift.by[i] = -m->value;
    shift.low[i] = -m->high;
    shift.high[i] = -m->low;
    failed[i] = !m->passed;
  }
  // "0.20 inch left of"; "" when not measured. Hundredths: as near as a
  // sheet is laid by hand, and no finer than a pixel at the usual resolutions.
  const auto part = [&](int i, const char* less, const char* more, const char* at) -> std::string {
    const double by = shift.by[i];
    if (!std::isfinite(by)) return {};
    char text[64];
    std::snprintf(text, sizeof text, "%.2f inch ", std::abs(by));
    // Below 0.005 the number would print as "0.00 inch", so the wording for "no shift" is used
    // instead. A shift of -0.12 reads "0.12 inch left of", one of 0.003 "in line with".
    return std::abs(by) < 0.005 ? at : text + std::string(by < 0 ? less : more);
  };
  const std::string across = part(0, "left of", "right of", "in line with"),
                    along = part(1, "above", "below", "level with");
  if (!across.empty() || !along.empty())
    shift.found = "Found " + across + (across.empty() || along.empty() ? "" : " and ") + along + " its place.";

  // The sheet moves against the shift, on the axes that are out of range.
  std::string moves;
  for (int i = 0; i < 2; ++i) {
    // An axis that passed gets no advice even if it is shifted, and a failed one without a usable
    // value has no distance to give.
    if (!failed[i] || !std::isfinite(shift.by[i])) continue;
    char text[64];
    // A mark found to the left has a negative shift and needs the sheet moved right; one found
    // above needs it moved down.
    const char* way = i == 0 ? (shift.by[i] < 0 ? "right" : "left") : (shift.by[i] < 0 ? "down" : "up");
    std::snprintf(text, sizeof text, "%.2f inch %s", std::abs(shift.by[i]), way);
    moves += (moves.empty() ? "" : " and ") + std::string(text);
  }
  if (!moves.empty()) shift.advice = "Move the sheet " + moves + " on the glass, as the scan shows the bed.";
  return shift;
}

std::string OffsetChart(const StageRecord& stage) {
  const MeasurementRecord* found[2] = {nullptr, nullptr};
  // The first measurement of each axis is taken, as in ShiftOfMark, so that the caption's values
  // belong to the point that is drawn.
  for (const MeasurementRecord& m : stage.measurements) {
    if (m.quantity == measure::kXLocation && !found[0]) found[0] = &m;
    if (m.quantity == measure::kYLocation && !found[1]) found[1] = &m;
  }
  if (!found[0] && !found[1]) return {};
  const MarkShift shift = ShiftOfMark(stage);

  constexpr double kLeft = 60, kTop = 16, kPlot = 220, kBottom = 40, kRight = 20;
  // Each axis in the scan's direction: x right, y down.
  Axis axes[2];
  for (int i = 0; i < 2; ++i) {
    double lo = 0, hi = 0;  // the mark's own place is always in view
    for (double v : {shift.by[i], shift.low[i], shift.high[i]})
      if (std::isfinite(v)) lo = std::min(lo, Clamped(v)), hi = std::max(hi, Clamped(v));
    // At least 0.01 inch on either side, so an axis whose values are all zero still has a width,
    // and the box and the point keep clear of the edges.
    const double pad = std::max((hi - lo) * 0.2, 0.01);
    // The y axis starts at the top pixel, the other way round from the value axes of the MTF and
    // trend plots, because a positive shift here means further down.
    axes[i] = i == 0 ? RoundAxis(lo - pad, hi + pad, kLeft, kLeft + kPlot, 4)
                     : RoundAxis(lo - pad, hi + pad, kTop, kTop + kPlot, 4);
  }
  const Axis& ax = axes[0];
  const Axis& ay = axes[1];

  std::string svg = SvgStart(kLeft + kPlot + kRight, kTop + kPlot + kBottom, "where the reference mark was found");
  // The allowed box; an open side reaches the plot's edge.
  const auto side = [&](const Axis& axis, int i, bool high) {
    // A missing limit opens the box to the plot's edge: `from` for the low side, `to` for the high
    // one. The axis itself would put NaN at lo, which is wrong for a high limit.
    const double limit = high ? shift.high[i] : shift.low[i];
    return std::isnan(limit) ? (high ? axis.to : axis.from) : axis(limit);
  };
  const double bx0 = side(ax, 0, false), bx1 = side(ax, 0, true), by0 = side(ay, 1, false), by1 = side(ay, 1, true);
  // Drawn first, so that the grid, the limits and the point lie over the filled box.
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
    for (double limit : {shift.low[i], shift.high[i]}) {
      // An open side has no edge of its own and so gets no dashed line, though the fill reaches
      // the plot's edge there.
      if (std::isnan(limit)) continue;
      svg += i == 0 ? Line(ax(limit), by0, ax(limit), by1, kPassedColour, 1.5, boxEdge)
                    : Line(bx0, ay(limit), bx1, ay(limit), kPassedColour, 1.5, boxEdge);
    }
  }
  svg += Line(ax(0), kTop, ax(0), kTop + kPlot, "#999", 1, " stroke-dasharray=\"2 2\"");
  svg += Line(kLeft, ay(0), kLeft + kPlot, ay(0), "#999", 1, " stroke-dasharray=\"2 2\"");
  svg += Text(kLeft + kPlot / 2, kTop + kPlot + 32, "right of its place (inch) \xe2\x86\x92", "text-anchor=\"middle\"");
  svg += Text(16, kTop + kPlot / 2, "\xe2\x86\x90 below its place (inch)",
              "transform=\"rotate(-90 16 " + Num(kTop + kPlot / 2) + ")\" text-anchor=\"middle\"");

  // A point needs both coordinates. With only one axis measured, the plot shows the limits and the
  // caption tells the rest.
  const bool placed = std::isfinite(shift.by[0]) && std::isfinite(shift.by[1]);
  // An axis that was not measured does not count against the mark.
  const bool passed = (!found[0] || found[0]->passed) && (!found[1] || found[1]->passed);
  if (placed) {
    const std::string colour(passed ? kPassedColour : kFailedColour);
    // The axes pull a far-off shift back to the plot's edge, so the point stays visible; the ring
    // drawn round it tells such a point from one that really lies there.
    const double x = ax(shift.by[0]), y = ay(shift.by[1]);
    svg += "<circle cx=\"" + Num(x) + "\" cy=\"" + Num(y) + "\" r=\"6\" fill=\"" + colour +
           "\" stroke=\"#fff\" stroke-width=\"1.5\">" + Tooltip(shift.found) + "</circle>";
    // A point beyond the plot sits on its edge, ringed.
    if (ax.Outside(shift.by[0]) || ay.Outside(shift.by[1]))
      svg += "<circle cx=\"" + Num(x) + "\" cy=\"" + Num(y) + "\" r=\"10\" fill=\"none\" stroke=\"" + colour +
             "\" stroke-width=\"2\"/>";
  }
  svg += "</svg>";

  std::string caption = "<strong>" + EscapeHtml(stage.name) +
                        "</strong>: where the reference mark was found, as the scan shows it";
  if (!shift.found.empty()) caption += "<br>" + EscapeHtml(shift.found);
  if (!shift.advice.empty())
    caption += "<br><strong style=\"color:" + std::string(kFailedColour) + "\">" + EscapeHtml(shift.advice) +
               "</strong>";
  // These lines give the locations with the test's own sign, opposite to the plot's, which is why
  // the caption goes on to explain the two directions. A note replaces the value, as in
  // MeasurementText.
  for (const MeasurementRecord* m : found) {
    if (!m) continue;
    if (!m->note.empty()) {
      caption += "<br><span style=\"color:#8a5a00\">" + EscapeHtml(m->quantity + ": " + m->note) + "</span>";
      continue;
    }
    const std::string limit = LimitText(m->low, m->high);
    caption += "<br><span style=\"color:" + std::string(m->passed ? kPassedColour : kFailedColour) + "\">" +
               EscapeHtml(m->quantity + ": " + WithUnit(m->value, m->unit) +
                          (limit.empty() ? "" : ", allowed " + limit) + (m->passed ? ", passed" : ", failed")) +
               "</span>";
  }
  caption += "<br><span style=\"color:#555\">The test's locations count the other way round: a positive X location "
             "is a mark left of its place, a positive Y location one above it.</span>";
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
    // Areas without a usable picture are left out, and a stage with none gives no figure at all.
    const std::string uri = PngDataUri(area.picture);
    if (uri.empty()) continue;
    const int longest = std::max(area.picture.width, area.picture.height);
    double scale = 1;
    // Small pictures grow by a whole factor, so every pixel becomes an equal square: 100 pixels
    // need 256 / 100 = 2.56, rounded up to 3, and are shown at 300. Those from 256 to 640 keep
    // their size, and one of 1000 is shown at a scale of 0.64.
    if (longest < kReadable) scale = std::ceil(static_cast<double>(kReadable) / longest);
    if (longest > kLargestShown) scale = static_cast<double>(kLargestShown) / longest;
    const std::string label = AreaName(stage, static_cast<int>(a));

    std::string caption = "<strong>" + EscapeHtml(label) + "</strong>, " +
                          std::string(OutcomeWord(area.outcome)) + ", " + std::to_string(area.picture.width) +
                          " \xc3\x97 " + std::to_string(area.picture.height) + " pixels";
    // Only the failed measurements are listed under an area. Its number is its index in
    // stage.areas, the same one the measurements carry.
    for (const MeasurementRecord& m : stage.measurements)
      if (m.area == static_cast<int>(a) && !m.passed)
        caption += "<br><span style=\"color:" + std::string(kFailedColour) + "\">" + EscapeHtml(MeasurementText(m)) +
                   "</span>";
    // Only the displayed size changes; the embedded PNG keeps the original pixels. The caption may
    // be at least 200 pixels wide, so a narrow picture does not squeeze its text.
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

std::string TrendChart(const RunHistory& history, const std::vector<StageRecord>& stages) {
  // One run makes no trend. The check also guarantees TrendPanel the rows it reads.
  if (history.rows.size() < 2) return {};
  // The newest rows are at the end of the history: with 100 of them, 70 to 99 are drawn.
  const size_t first = history.rows.size() > kTrendRuns ? history.rows.size() - kTrendRuns : 0;
  std::string body;
  bool channels = false, anyLimits = false;
  for (const TrendKey& key : kTrendKeys) {
    const std::vector<TrendLine> lines = TrendLines(history, key.quantity, first);
    // A quantity that none of the shown runs measured gets no panel, even if the history has a
    // column for it.
    const bool measured = std::any_of(lines.begin(), lines.end(), [](const TrendLine& line) {
      return std::any_of(line.values.begin(), line.values.end(), [](double v) { return std::isfinite(v); });
    });
    if (!measured) continue;
    channels |= std::any_of(lines.begin(), lines.end(), [](const TrendLine& line) { return line.channel >= 0; });
    // The limits come from the stages passed in and not from the history, so one set of lines is
    // drawn across all runs, including any that were judged against other limits.
    const std::vector<double> limits = TrendLimits(stages, key.quantity);
    anyLimits |= !limits.empty();
    body += TrendPanel(history, first, key, lines, limits);
  }
  if (body.empty()) return {};
  std::string caption = "The last " + std::to_string(history.rows.size() - first) + " runs, oldest left<br>";
  if (channels)
    for (int channel = 0; channel < 3; ++channel)
      caption += LegendItem(kChannelColours[channel], std::string(ChannelName(channel)) + " channel");
  if (anyLimits) caption += LegendItem("#111", "this run's limit", true);
  caption += LegendItem("#fbe3e3", "run failed");
  return Figure("<div style=\"display:flex;flex-wrap:wrap;gap:1em\">" + body + "</div>", caption);
}
