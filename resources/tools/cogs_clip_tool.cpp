// Draws the clip that the main dialog plays during a run: two turning cogs on
// a plain background, which the player keys out. Writes the AVI file and a
// strip of all its frames as a PNG file to look at.
//
// usage: cogs_clip_tool CLIP.avi FRAMES.png
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <exception>
#include <numbers>
#include <string>
#include <vector>

#include "resources/tools/avi_writer.h"
#include "resources/tools/canvas.h"
#include "resources/tools/output_file.h"

namespace {

using res_tools::Canvas;
using res_tools::Rgba;
using res_tools::Shape;

constexpr int kWidth = 96;
constexpr int kHeight = 48;
constexpr int kFrames = 16;
constexpr uint32_t kMicrosecondsPerFrame = 66667;  // 15 frames a second
constexpr Rgba kBackground{240, 240, 240, 255};

struct Cog {
  double cx, cy;
  int teeth;
  double pitchRadius;
  Rgba body, edge;
};

// Two cogs of the same tooth pitch, meshing on the line between their centres.
constexpr Cog kLarge{38, 24, 12, 15, {120, 130, 150, 255}, {50, 55, 70, 255}};
constexpr Cog kSmall{63, 24, 8, 10, {205, 160, 60, 255}, {110, 80, 20, 255}};

constexpr double kToothDepth = 2.5;

// The cog turned by `angle`: teeth with sloped flanks round a wheel, a hub
// hole, and on the large one four holes that show the turning.
Shape CogShape(const Cog& cog, double angle) {
  const Shape wheel = [cog, angle](double x, double y) {
    const double r = std::hypot(x - cog.cx, y - cog.cy);
    const double turns = (std::atan2(y - cog.cy, x - cog.cx) - angle) * cog.teeth / (2 * std::numbers::pi);
    const double fromTooth = std::abs(turns - std::floor(turns + 0.5));  // 0 at a tooth's middle, 0.5 between
    const double height = std::clamp((0.32 - fromTooth) / 0.14, 0.0, 1.0);
    return r - (cog.pitchRadius - kToothDepth + 2 * kToothDepth * height);
  };
  Shape shape = res_tools::Subtract(wheel, res_tools::Circle(cog.cx, cog.cy, cog.pitchRadius * 0.22));
  if (cog.teeth >= 12) {
    for (int k = 0; k < 4; ++k) {
      const double a = angle + std::numbers::pi / 4 + k * std::numbers::pi / 2;
      shape = res_tools::Subtract(shape, res_tools::Circle(cog.cx + 8 * std::cos(a), cog.cy + 8 * std::sin(a), 2.6));
    }
  }
  return shape;
}

Canvas DrawFrame(int frame) {
  // Over the clip the large cog turns two teeth, so the last frame leads
  // back into the first.
  const double large = 2.0 * (2 * std::numbers::pi / kLarge.teeth) * frame / kFrames;
  // The small cog turns the other way, with a gap where the large one has a
  // tooth on the line between them.
  const double small = -large * kLarge.teeth / kSmall.teeth + std::numbers::pi / kSmall.teeth;
  Canvas canvas(kWidth, kHeight, kBackground);
  canvas.FillOutlined(CogShape(kLarge, large), kLarge.body, kLarge.edge);
  canvas.FillOutlined(CogShape(kSmall, small), kSmall.body, kSmall.edge);
  return canvas;
}

// The background first, then each ink and its blends with the background
// and with its edge colour, which is all that the drawing's edges make.
std::vector<std::array<uint8_t, 3>> MakePalette() {
  auto mix = [](Rgba a, Rgba b, double t) {
    auto m = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
    return std::array<uint8_t, 3>{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
  };
  std::vector<std::array<uint8_t, 3>> palette{{kBackground.r, kBackground.g, kBackground.b}};
  for (const Cog& cog : {kLarge, kSmall}) {
    for (int step = 1; step <= 8; ++step) {
      palette.push_back(mix(kBackground, cog.body, step / 8.0));
      palette.push_back(mix(kBackground, cog.edge, step / 8.0));
      palette.push_back(mix(cog.edge, cog.body, step / 8.0));
    }
  }
  return palette;
}

std::vector<uint8_t> Quantise(const Canvas& canvas, const std::vector<std::array<uint8_t, 3>>& palette) {
  std::vector<uint8_t> indexes;
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      const Rgba c = canvas.At(x, y);
      size_t best = 0;
      int bestDistance = 1 << 30;
      for (size_t i = 0; i < palette.size(); ++i) {
        const int dr = c.r - palette[i][0], dg = c.g - palette[i][1], db = c.b - palette[i][2];
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
          bestDistance = distance;
          best = i;
        }
      }
      indexes.push_back(static_cast<uint8_t>(best));
    }
  }
  return indexes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s CLIP.avi FRAMES.png\n", argv[0]);
    return 2;
  }
  try {
    res_tools::PaletteFrames clip;
    clip.width = kWidth;
    clip.height = kHeight;
    clip.microsecondsPerFrame = kMicrosecondsPerFrame;
    clip.palette = MakePalette();
    Canvas strip(kWidth * kFrames, kHeight);
    for (int frame = 0; frame < kFrames; ++frame) {
      clip.frames.push_back(Quantise(DrawFrame(frame), clip.palette));
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          const auto& c = clip.palette[clip.frames.back()[static_cast<size_t>(y * kWidth + x)]];
          strip.Set(frame * kWidth + x, y, {c[0], c[1], c[2], 255});
        }
      }
    }
    res_tools::WriteOutputFile(argv[1], res_tools::WriteRle8Avi(clip));
    res_tools::WriteOutputFile(argv[2], strip.Png());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cogs_clip_tool: %s\n", e.what());
    return 1;
  }
  return 0;
}
