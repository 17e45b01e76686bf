/*
 * Renders bands of scan lines of the target as packed samples, as a scanner with given optics
 * would deliver them. Create checks the window and optics and builds a Scene: a list of inks, edge
 * profiles, column gains and the rotation. For each line, Render finds the line's place in the
 * target's frame, fills in the picture's colours, sums the inks channel by channel over the lid's
 * level, applies gain and noise, and packs the result. The Scene stays unchanged after Create and
 * each line depends only on its number, so bands can be drawn in any order.
 */
#include "devices/target/target_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "devices/target/detail/edge_profile.h"
#include "devices/target/detail/noise.h"
#include "devices/target/detail/photo.h"

namespace target {
namespace {

// Limits that keep every size and table far from overflow: a line of 16 times
// the bed at 9600 dpi, and blur and tilt that still look like a scanner.
constexpr int kMaxPixels = 1 << 17;
constexpr int kMaxLines = 1 << 17;
constexpr double kMaxResolution = 9600;
constexpr double kMaxPlace = 1000;  // inches, for window and offsets
constexpr double kMaxBlur = 0.05;
constexpr double kMaxGain = 16;
constexpr double kMaxRotation = 5;
constexpr std::size_t kMaxDirt = 64;
constexpr double kPi = 3.14159265358979323846;

// NaN and infinities fail as well as values out of range.
bool Within(double value, double low, double high) { return std::isfinite(value) && value >= low && value <= high; }

// The weights add up to 1, so grey stays in 0 to 1, and being linear it can be taken before or
// after differences are formed.
float Luminance(Colour c) { return 0.299f * c.red + 0.587f * c.green + 0.114f * c.blue; }

float Channel(Colour c, int channel, bool grey) {
  if (grey) return Luminance(c);
  return channel == 0 ? c.red : channel == 1 ? c.green : c.blue;
}

bool IsGrey(SampleForm form) { return form != SampleForm::Colour24 && form != SampleForm::Colour30; }

// Bits per pixel as stored, not as measured: a 10-bit sample fills two bytes, hence 16 and 48. A
// value outside the enum gives 0, which CheckWindow reports as an error.
int WireBits(SampleForm form) {
  switch (form) {
    case SampleForm::LineArt: return 1;
    case SampleForm::Grey4: return 4;
    case SampleForm::Grey8: return 8;
    case SampleForm::Grey10: return 16;
    case SampleForm::Colour24: return 24;
    case SampleForm::Colour30: return 48;
  }
  return 0;
}

// Pixels i in [0, n) whose f0 + i * df lies between lo and hi. Outer spans
// err towards more pixels, inner ones towards fewer, so that every pixel left
// out of an outer span sees nothing and every pixel of an inner span all.
struct Span {
  int begin = 0;
  int end = 0;
  bool Empty() const { return begin >= end; }
};

// The result may have begin after end when the spans do not meet; Empty covers that case too.
Span Intersect(Span a, Span b) { return {std::max(a.begin, b.begin), std::min(a.end, b.end)}; }

// With f0 = 0.5, df = 1, lo = 2, hi = 5 the crossings are at 1.5 and 4.5. The outer span is [1, 6)
// and the inner one [3, 4), while the pixels strictly between are 2 to 4. The extra pixel at each
// side absorbs rounding in the divisions.
Span Solve(double f0, double df, double lo, double hi, int n, bool outer) {
  if (lo >= hi) return {};
  // The coordinate does not change along the line, as with v in an unrotated scan, so the answer
  // is all pixels or none.
  if (df == 0) return f0 > lo && f0 < hi ? Span{0, n} : Span{};
  double a = (lo - f0) / df;
  double b = (hi - f0) / df;
  // A negative df, from the rotation, meets hi before lo.
  if (a > b) std::swap(a, b);
  double first = outer ? std::floor(a) : std::ceil(a) + 1;
  double last = outer ? std::ceil(b) + 1 : std::floor(b);
  // Clamped while still a double: a very small df gives quotients far beyond int, and converting
  // those would be undefined.
  auto clampToLine = [n](double x) { return static_cast<int>(std::clamp(x, 0.0, static_cast<double>(n))); };
  return {clampToLine(first), clampToLine(last)};
}

}  // namespace

// Returns the first problem found as text, or an empty string when all values are in range.
std::string CheckOptics(const Optics& optics) {
  for (int c = 0; c < 3; ++c) {
    if (!Within(optics.blur[static_cast<std::size_t>(c)], 0, kMaxBlur)) return "blur must be 0 to 0.05 inch";
    if (!Within(optics.gain[static_cast<std::size_t>(c)], 0, kMaxGain)) return "gain must be 0 to 16";
  }
  if (!Within(optics.noise, 0, 1)) return "noise must be 0 to 1";
  if (!Within(optics.offsetX, -kMaxPlace, kMaxPlace) || !Within(optics.offsetY, -kMaxPlace, kMaxPlace))
    return "offset must be a number of inches";
  if (!Within(optics.rotation, -kMaxRotation, kMaxRotation)) return "rotation must be -5 to 5 degrees";
  if (optics.dirt.size() > kMaxDirt) return "at most 64 dirt spots";
  for (const DirtSpot& spot : optics.dirt) {
    if (!Within(spot.x, -kMaxPlace, kMaxPlace) || !Within(spot.width, 0, 1) || !Within(spot.depth, 0, 1))
      return "dirt needs a place, a width of 0 to 1 inch and a depth of 0 to 1";
  }
  return "";
}

// Rounds up to whole bytes: 9 line art pixels take (9 + 7) / 8 = 2 bytes.
std::size_t LineBytes(SampleForm form, int pixelsPerLine) {
  return (static_cast<std::size_t>(pixelsPerLine) * static_cast<std::size_t>(WireBits(form)) + 7) / 8;
}

// Everything a line needs, worked out once per window.
struct detail::Scene {
  // One inked rectangle in the target's nominal frame; its value is added to
  // what lies under it, so the drawing is linear and blurs exactly.
  struct Ink {
    double left, right, top, bottom;
    // Ink value less the value beneath it, per channel; negative where the ink is darker.
    std::array<float, 3> delta;
    // Its colour changes from pixel to pixel, so it is taken from Rows::photo and delta is not
    // used.
    bool photo;
  };

  Window window;
  int channels = 1;
  std::array<float, 3> lid{};
  std::array<float, 3> paper{};
  std::vector<Ink> inks;
  Rect photoArea{};
  int photoInk = -1;  // index into inks
  // Two sets, since one blur in inches is a different number of pixels at each axis's resolution.
  std::vector<detail::EdgeProfile> xEdge, yEdge;  // per channel
  std::array<std::vector<float>, 3> columnGain;   // gain and dirt per pixel
  float noise = 0;
  uint64_t seed = 0;
  // From bed to nominal target frame: u = cx + cos * qx + sin * qy, v = cy - sin * qx + cos * qy
  // with q the bed position less the centre and the offset.
  double cosA = 1, sinA = 0, centreX = 0, centreY = 0, offsetX = 0, offsetY = 0;
};

namespace {

using detail::Scene;

// Inks equal to what lies under them in every channel are left out, as they would add nothing. The
// photo is kept although its delta is 0, because photoInk must point at a real entry.
void AddInk(Scene& scene, const Rect& r, Colour ink, Colour under, bool photo = false) {
  bool grey = IsGrey(scene.window.form);
  Scene::Ink i{r.left, r.Right(), r.top, r.Bottom(), {}, photo};
  bool visible = photo;
  for (int c = 0; c < scene.channels; ++c) {
    float d = Channel(ink, c, grey) - Channel(under, c, grey);
    i.delta[static_cast<std::size_t>(c)] = d;
    visible = visible || d != 0;
  }
  if (visible) scene.inks.push_back(i);
}

void AddBars(Scene& scene, const LayoutElement& e, bool vertical) {
  double period = 1 / e.linePairsPerInch;
  // Rounded, since a product such as 0.40 * 25 may come out just under the whole number and lose a
  // pair.
  int pairs = static_cast<int>(std::lround((vertical ? e.area.width : e.area.height) * e.linePairsPerInch));
  for (int k = 0; k < pairs; ++k) {
    Rect bar = e.area;
    if (vertical) {
      bar.left = e.area.left + k * period;
      // The dark half comes first in each period and the light half is simply not drawn. At 25
      // pairs per inch the period is 0.04 inch and the bar 0.02.
      bar.width = period / 2;
    } else {
      bar.top = e.area.top + k * period;
      bar.height = period / 2;
    }
    AddInk(scene, bar, e.colour, Sheet().colour);
  }
}

void AddTarget(Scene& scene) {
  Colour paper = Sheet().colour;
  for (const LayoutElement& e : Layout()) {
    switch (e.shape) {
      // Only the sheet is measured against the lid; the rest are measured against paper. The sum
      // lid + (paper - lid) + (ink - paper) then ends at the ink's own value, provided that inks
      // lie on the sheet and do not overlap each other.
      case Shape::Sheet: AddInk(scene, e.area, paper, LidColour()); break;
      case Shape::Solid: AddInk(scene, e.area, e.colour, paper); break;
      case Shape::XBars: AddBars(scene, e, true); break;
      case Shape::YBars: AddBars(scene, e, false); break;
      case Shape::HalfDark: {
        Rect dark = e.area;
        dark.width /= 2;
        AddInk(scene, dark, e.colour, paper);
        break;
      }
      case Shape::Photo:
        scene.photoArea = e.area;
        // Taken before AddInk, so it is the index the photo is about to get.
        scene.photoInk = static_cast<int>(scene.inks.size());
        AddInk(scene, e.area, paper, paper, true);
        break;
    }
  }
}

// Gain and dirt belong to a column of the scan, so they are the same on every line and ignore the
// target's rotation: a spot shows as a streak down the image.
void BuildColumnGain(Scene& scene, const Optics& optics) {
  const Window& w = scene.window;
  double pixel = 1 / w.xResolution;
  for (int c = 0; c < scene.channels; ++c) {
    // A grey scan uses entry 1 of the gains, and Create picks the same entry of the blurs.
    float gain = static_cast<float>(optics.gain[IsGrey(w.form) ? 1 : static_cast<std::size_t>(c)]);
    std::vector<float>& column = scene.columnGain[static_cast<std::size_t>(c)];
    column.assign(static_cast<std::size_t>(w.pixelsPerLine), gain);
    for (const DirtSpot& spot : optics.dirt) {
      double from = spot.x - spot.width / 2;
      double to = spot.x + spot.width / 2;
      Span touched = Solve(w.left + 0.5 * pixel, pixel, from - pixel, to + pixel, w.pixelsPerLine, true);
      for (int i = touched.begin; i < touched.end; ++i) {
        double x0 = w.left + i * pixel;
        // Fraction of the pixel under the spot. Half covered at depth 0.8, a pixel keeps 1 - 0.8 *
        // 0.5 = 0.6 of its gain. Overlapping spots multiply.
        double overlap = std::max(0.0, std::min(x0 + pixel, to) - std::max(x0, from)) / pixel;
        float& g = column[static_cast<std::size_t>(i)];
        g = std::max(0.0f, g * static_cast<float>(1 - spot.depth * overlap));
      }
    }
  }
}

// Where a line's pixel centres fall in the target's nominal frame: pixel i
// at (u0 + i du, v0 + i dv).
struct LineFrame {
  double u0, v0, du, dv;
};

// The half pixel moves from a pixel's corner to its centre. The turn is about the sheet's centre,
// and the offset is removed first, so it shifts the target along the bed's axes whatever the
// rotation.
LineFrame FrameOf(const Scene& s, int line) {
  const Window& w = s.window;
  double qx = w.left + 0.5 / w.xResolution - s.centreX - s.offsetX;
  double qy = w.top + (line + 0.5) / w.yResolution - s.centreY - s.offsetY;
  return {s.centreX + s.cosA * qx + s.sinA * qy, s.centreY - s.sinA * qx + s.cosA * qy, s.cosA / w.xResolution,
          -s.sinA / w.xResolution};
}

// The pixels an ink may touch on a line (outer) and those it covers whole (inner).
struct Reach {
  Span outer, inner;
};

// kx and ky are the edge profiles' reach in inches. Further out than that a profile is exactly 0
// and further in exactly 1, so only pixels between the two spans need their cover worked out.
Reach ReachOf(const Scene::Ink& ink, const LineFrame& f, double kx, double ky, int n) {
  Reach r;
  r.outer = Intersect(Solve(f.u0, f.du, ink.left - kx, ink.right + kx, n, true),
                      Solve(f.v0, f.dv, ink.top - ky, ink.bottom + ky, n, true));
  if (r.outer.Empty()) return r;
  // Empty for an ink narrower than twice the reach, such as a fine bar under strong blur.
  r.inner = Intersect(Intersect(Solve(f.u0, f.du, ink.left + kx, ink.right - kx, n, false),
                                Solve(f.v0, f.dv, ink.top + ky, ink.bottom - ky, n, false)),
                      r.outer);
  // Placed at the outer end so that DrawChannel's two edge loops still visit each outer pixel
  // exactly once: the first takes them all and the second none.
  if (r.inner.Empty()) r.inner = {r.outer.end, r.outer.end};
  return r;
}

// Scratch rows of one band.
struct Rows {
  explicit Rows(int n) : direct(static_cast<std::size_t>(n)), photo(static_cast<std::size_t>(n)) {
    for (std::vector<float>& v : value) v.resize(static_cast<std::size_t>(n));
  }
  std::vector<std::pair<int, float>> steps;  // constant inks: where their value starts and stops
  std::vector<float> direct;                 // edge and picture pixels
  std::vector<Colour> photo;                 // the picture under the line, shared by the channels
  std::array<std::vector<float>, 3> value;
};

// The picture's colours once per line, over the widest reach of any channel.
void FillPhoto(const Scene& s, const LineFrame& f, Rows& rows) {
  if (s.photoInk < 0) return;
  // A channel with a shorter reach then reads only colours filled in for this line. Entries
  // outside the span still hold those of earlier lines.
  double kx = 0, ky = 0;
  for (int c = 0; c < s.channels; ++c) {
    kx = std::max(kx, s.xEdge[static_cast<std::size_t>(c)].Reach() / s.window.xResolution);
    ky = std::max(ky, s.yEdge[static_cast<std::size_t>(c)].Reach() / s.window.yResolution);
  }
  Span span = ReachOf(s.inks[static_cast<std::size_t>(s.photoInk)], f, kx, ky, s.window.pixelsPerLine).outer;
  const Rect& p = s.photoArea;
  for (int i = span.begin; i < span.end; ++i) {
    double u = f.u0 + i * f.du, v = f.v0 + i * f.dv;
    // Positions in the blurred margin fall outside 0 to 1, where PhotoColour clamps them to the
    // picture's border colour.
    rows.photo[static_cast<std::size_t>(i)] = detail::PhotoColour((u - p.left) / p.width, (v - p.top) / p.height);
  }
}

// Splits each ink into a whole-covered stretch, kept as two steps in a running level, and edge
// pixels added to rows.direct. One pass then joins both, so a wide ink costs little more than its
// edges. Needs FillPhoto to have run for the same line.
void DrawChannel(const Scene& s, const LineFrame& f, int line, int c, Rows& rows) {
  const Window& w = s.window;
  const int n = w.pixelsPerLine;
  const auto ch = static_cast<std::size_t>(c);
  const detail::EdgeProfile& ex = s.xEdge[ch];
  const detail::EdgeProfile& ey = s.yEdge[ch];
  const double rx = w.xResolution, ry = w.yResolution;
  const double kx = ex.Reach() / rx, ky = ey.Reach() / ry;
  const bool grey = IsGrey(w.form);

  rows.steps.clear();
  std::fill(rows.direct.begin(), rows.direct.end(), 0.0f);
  // The range of heights the line passes through, used to skip inks wholly above or below it.
  const double vLow = std::min(f.v0, f.v0 + n * f.dv), vHigh = std::max(f.v0, f.v0 + n * f.dv);

  for (const Scene::Ink& ink : s.inks) {
    if (ink.bottom + ky < vLow || ink.top - ky > vHigh) continue;
    Reach r = ReachOf(ink, f, kx, ky, n);
    if (r.outer.Empty()) continue;
    // Unrotated, the line crosses every ink at one height.
    const float rowCover = ey((f.v0 - ink.top) * ry) - ey((f.v0 - ink.bottom) * ry);
    // Share of pixel i covered by the ink. A Gaussian blur separates into x and y, so the share is
    // the product of one factor along each axis.
    auto cover = [&](int i) {
      double u = f.u0 + i * f.du;
      // Past the left edge but not the right one gives 1 - 0 = 1; past both gives 1 - 1 = 0.
      float across = ex((u - ink.left) * rx) - ex((u - ink.right) * rx);
      if (f.dv == 0) return across * rowCover;
      double v = f.v0 + i * f.dv;
      return across * (ey((v - ink.top) * ry) - ey((v - ink.bottom) * ry));
    };
    if (ink.photo) {
      // The sheet's ink has already brought these pixels to paper, so only the difference from
      // paper is added.
      float under = s.paper[ch];
      for (int i = r.outer.begin; i < r.outer.end; ++i) {
        auto k = static_cast<std::size_t>(i);
        float share = i >= r.inner.begin && i < r.inner.end ? 1.0f : cover(i);
        if (share > 0) rows.direct[k] += share * (Channel(rows.photo[k], c, grey) - under);
      }
      continue;
    }
    float delta = ink.delta[ch];
    // The level rises by delta at the first whole pixel and returns at the first one after the
    // stretch.
    if (!r.inner.Empty()) {
      rows.steps.emplace_back(r.inner.begin, delta);
      rows.steps.emplace_back(r.inner.end, -delta);
    }
    for (int i = r.outer.begin; i < r.inner.begin; ++i) rows.direct[static_cast<std::size_t>(i)] += delta * cover(i);
    for (int i = r.inner.end; i < r.outer.end; ++i) rows.direct[static_cast<std::size_t>(i)] += delta * cover(i);
  }

  // Constant stretches between steps, plus the edges, times gain and dirt.
  std::sort(rows.steps.begin(), rows.steps.end());
  std::vector<float>& value = rows.value[ch];
  const std::vector<float>& gain = s.columnGain[ch];
  // A double, so that adding and removing many deltas leaves no visible drift along the line.
  double level = s.lid[ch];
  std::size_t next = 0;
  for (int i = 0; i < n;) {
    while (next < rows.steps.size() && rows.steps[next].first <= i) level += rows.steps[next++].second;
    // Steps at or before i are used up by now, so stop lies beyond i and the loop moves on. With
    // lid 0.95 and a sheet delta of -0.04 over pixels 10 to 89, the stretches are 0.95, 0.91 and
    // 0.95 again.
    int stop = next < rows.steps.size() ? rows.steps[next].first : n;
    auto constant = static_cast<float>(level);
    for (; i < stop; ++i) {
      auto k = static_cast<std::size_t>(i);
      value[k] = (constant + rows.direct[k]) * gain[k];
    }
  }
  // Added after gain, so neither gain nor dirt scales it. Values may now leave 0 to 1; Quantise
  // clamps them. The line number counts from the window's top, not the band's, which keeps noise
  // equal across bands.
  if (s.noise > 0) {
    detail::NoiseStream(s.seed, static_cast<uint64_t>(line), static_cast<uint64_t>(c)).AddTo(value.data(), n, s.noise);
  }
}

// A sample of 0 to top; ink sense flips every bit of it (top is all ones).
inline uint32_t Quantise(float v, float top, uint32_t flip) {
  // At top 255, 0.5 gives 128, and flipping turns it into 127, which is 255 - 128.
  return static_cast<uint32_t>(std::min(std::max(v, 0.0f), 1.0f) * top + 0.5f) ^ flip;
}

// Whole-byte and 16-bit forms, for one or three channels.
template <int Channels, int Bytes>
void PackSamples(const Scene& s, const Rows& rows, uint8_t* out) {
  const int n = s.window.pixelsPerLine;
  const uint32_t top = Bytes == 1 ? 255 : 1023;
  const uint32_t flip = s.window.inkSense ? top : 0;
  const float scale = static_cast<float>(top);
  const float* v[Channels];
  for (int c = 0; c < Channels; ++c) v[c] = rows.value[static_cast<std::size_t>(c)].data();
  const bool mirror = s.window.mirror;
  for (int i = 0; i < n; ++i) {
    // Mirroring reverses the pixels but keeps red, green, blue order within each.
    int from = mirror ? n - 1 - i : i;
    for (int c = 0; c < Channels; ++c) {
      uint32_t q = Quantise(v[c][from], scale, flip);
      // High byte first: 1023 is written as 0x03, 0xFF.
      if constexpr (Bytes == 2) *out++ = static_cast<uint8_t>(q >> 8);
      *out++ = static_cast<uint8_t>(q);
    }
  }
}

void Pack(const Scene& s, const Rows& rows, uint8_t* out) {
  const Window& w = s.window;
  const int n = w.pixelsPerLine;
  auto source = [&](int i) { return static_cast<std::size_t>(w.mirror ? n - 1 - i : i); };
  const std::vector<float>& v0 = rows.value[0];
  switch (w.form) {
    case SampleForm::LineArt:
      // Pixels are ORed in below, so old contents must go first; this also zeroes the padding bits
      // at the end.
      std::memset(out, 0, LineBytes(w.form, n));
      for (int i = 0; i < n; ++i) {
        bool white = v0[source(i)] >= 0.5f;
        // A set bit means white, or dark in ink sense. The leftmost pixel takes the highest bit.
        if (white != w.inkSense) out[i / 8] = static_cast<uint8_t>(out[i / 8] | (0x80 >> (i % 8)));
      }
      return;
    case SampleForm::Grey4:
      std::memset(out, 0, LineBytes(w.form, n));
      for (int i = 0; i < n; ++i) {
        uint32_t q = Quantise(v0[source(i)], 15, w.inkSense ? 15 : 0);
        // The even pixel takes the high half of the byte; with an odd count the last low half
        // stays 0.
        out[i / 2] = static_cast<uint8_t>(out[i / 2] | (i % 2 == 0 ? q << 4 : q));
      }
      return;
    case SampleForm::Grey8: PackSamples<1, 1>(s, rows, out); return;
    case SampleForm::Grey10: PackSamples<1, 2>(s, rows, out); return;
    case SampleForm::Colour24: PackSamples<3, 1>(s, rows, out); return;
    case SampleForm::Colour30: PackSamples<3, 2>(s, rows, out); return;
  }
}

std::string CheckWindow(const Window& w) {
  if (!Within(w.left, -kMaxPlace, kMaxPlace) || !Within(w.top, -kMaxPlace, kMaxPlace))
    return "window must lie within 1000 inches of the bed";
  if (w.pixelsPerLine < 1 || w.pixelsPerLine > kMaxPixels) return "pixels per line must be 1 to 131072";
  if (w.lines < 1 || w.lines > kMaxLines) return "lines must be 1 to 131072";
  if (!Within(w.xResolution, 1, kMaxResolution) || !Within(w.yResolution, 1, kMaxResolution))
    return "resolution must be 1 to 9600 pixels per inch";
  // Also guarantees at least one byte per line, which Render divides by.
  if (WireBits(w.form) == 0) return "unknown sample form";
  return "";
}

}  // namespace

// On failure returns null with the reason in why; on success why is left empty.
std::unique_ptr<Renderer> Renderer::Create(const Window& window, const Optics& optics, std::string& why) {
  why = CheckWindow(window);
  if (why.empty()) why = CheckOptics(optics);
  if (!why.empty()) return nullptr;

  auto scene = std::make_unique<Scene>();
  Scene& s = *scene;
  s.window = window;
  bool grey = IsGrey(window.form);
  s.channels = grey ? 1 : 3;
  for (int c = 0; c < s.channels; ++c) {
    auto ch = static_cast<std::size_t>(c);
    s.lid[ch] = Channel(LidColour(), c, grey);
    s.paper[ch] = Channel(Sheet().colour, c, grey);
    double blur = optics.blur[grey ? 1 : ch];
    // Inches times pixels per inch gives sigma in pixels: 0.01 inch at 300 per inch is 3.
    s.xEdge.emplace_back(blur * window.xResolution);
    s.yEdge.emplace_back(blur * window.yResolution);
  }
  // AddInk reads the window's form and the channel count, so both must be set by now. Without the
  // target the ink list stays empty and the scan shows only the lid.
  if (optics.targetOnBed) AddTarget(s);
  BuildColumnGain(s, optics);
  s.noise = static_cast<float>(optics.noise);
  s.seed = optics.seed;
  double angle = optics.rotation * kPi / 180;
  s.cosA = std::cos(angle);
  s.sinA = std::sin(angle);
  const Rect& sheet = Sheet().area;
  s.centreX = sheet.left + sheet.width / 2;
  s.centreY = sheet.top + sheet.height / 2;
  s.offsetX = optics.offsetX;
  s.offsetY = optics.offsetY;
  return std::unique_ptr<Renderer>(new Renderer(std::move(scene)));
}

Renderer::Renderer(std::unique_ptr<detail::Scene> scene) : m_scene(std::move(scene)) {}
// Defined here, where Scene is a complete type, as unique_ptr needs in order to delete it.
Renderer::~Renderer() = default;

std::size_t Renderer::BytesPerLine() const { return LineBytes(m_scene->window.form, m_scene->window.pixelsPerLine); }

bool Renderer::Render(int first, int count, uint8_t* out, std::size_t capacity) const {
  const Scene& s = *m_scene;
  // Subtracting first from lines cannot overflow, whereas first + count could.
  if (first < 0 || count < 0 || count > s.window.lines - first) return false;
  std::size_t bytes = BytesPerLine();
  // Dividing the capacity avoids an overflow in count * bytes. A count of 0 with a buffer succeeds
  // and writes nothing.
  if (out == nullptr || capacity / bytes < static_cast<std::size_t>(count)) return false;
  Rows rows(s.window.pixelsPerLine);
  for (int line = first; line < first + count; ++line) {
    LineFrame frame = FrameOf(s, line);
    FillPhoto(s, frame, rows);
    for (int c = 0; c < s.channels; ++c) DrawChannel(s, frame, line, c, rows);
    Pack(s, rows, out);
    out += bytes;
  }
  return true;
}

}  // namespace target
